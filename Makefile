# The two commands a newcomer needs; the scripts they call say what they do.
.PHONY: demo test
demo:
	@scripts/demo.sh
test:
	@scripts/test.sh
