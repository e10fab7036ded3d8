# The guard of every inner stage, the part of a script that must run in the DNS sandbox. A
# script's inner stage is the one it runs when its first argument is --inside (nothing else
# chooses it), and it sources this first thing:
#   . "$top/scripts/require-sandbox.sh" NAME [MARK]
# It goes on only when the sandbox's marker VARNOK_SANDBOX is in the environment, set to 1 (or
# to MARK: dns-sandbox.sh's inner stage, which makes the sandbox, is marked "making"), and this
# process's network namespace holds the loopback interface alone, as a fresh one does. Anywhere
# else it says why as NAME and exits with status 2. The end-to-end tests' harness runs it too.
# The namespace is what keeps every query on this machine; the marker says that the sandbox's
# rbldnsd and resolv.conf are in place. Neither alone will do: the marker is only a variable
# that anyone can set, and a namespace with lo alone need not have the sandbox's resolver.

sandbox_mark=${2:-1}
if [ "${VARNOK_SANDBOX:-}" != "$sandbox_mark" ]; then
    echo "$1: refusing to go on outside the DNS sandbox: VARNOK_SANDBOX=$sandbox_mark is not set" >&2
    exit 2
fi
sandbox_links=$(tail -n +3 /proc/net/dev | cut -d: -f1 | tr -d ' ' | paste -sd ' ')
if [ "$sandbox_links" != lo ]; then
    echo "$1: refusing to go on outside the DNS sandbox: the network interfaces are" \
         "'$sandbox_links', not lo alone" >&2
    exit 2
fi
unset sandbox_mark sandbox_links
