"""python3 -m harness (from tests/e2e): says whether the end-to-end tests can run here, and
what is missing if not; exit status 0 when they can."""
import sys

from .sandbox import HOW_TO_RUN
from .wine import missing_environment

missing = missing_environment()
for line in missing:
    print("harness: " + line)
print("harness: " + ("ready to run the real DLL" if not missing
                     else "not ready; run the tests with: " + HOW_TO_RUN))
sys.exit(1 if missing else 0)
