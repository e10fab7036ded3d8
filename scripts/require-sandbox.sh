# The guard of every inner stage, the part of a script that must run in the DNS sandbox. Sourced
# first thing by that stage:
#   . "$top/scripts/require-sandbox.sh" NAME [VARIABLE=VALUE]
# It goes on only when the sandbox's marker is in the environment (VARNOK_SANDBOX=1, or the
# VARIABLE=VALUE given) and this process's network namespace holds the loopback interface
# alone, as a fresh one does. Anywhere else it says why as NAME and exits with status 2.
# The namespace is what keeps every query on this machine; the marker says that the sandbox's
# rbldnsd and resolv.conf are in place. Neither alone will do: the marker is only a variable
# that anyone can set, and a namespace with lo alone need not have the sandbox's resolver.

sandbox_marker=${2:-VARNOK_SANDBOX=1}
sandbox_variable=${sandbox_marker%%=*}
if [ "${!sandbox_variable:-}" != "${sandbox_marker#*=}" ]; then
    echo "$1: refusing to go on outside the DNS sandbox: $sandbox_marker is not set" >&2
    exit 2
fi
sandbox_links=$(tail -n +3 /proc/net/dev | cut -d: -f1 | tr -d ' ' | paste -sd ' ')
if [ "$sandbox_links" != lo ]; then
    echo "$1: refusing to go on outside the DNS sandbox: the network interfaces are" \
         "'$sandbox_links', not lo alone" >&2
    exit 2
fi
unset sandbox_marker sandbox_variable sandbox_links
