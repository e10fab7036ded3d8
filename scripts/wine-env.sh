# The project's Wine environment, sourced by every script that runs Wine (scripts/wine-prefix.sh,
# scripts/run-in-wine-sandbox.sh): the prefix under build/ unless one is given, Wine's own
# messages off unless asked for, no display, so that a message box returns at once.
# Expects $top, the repository's root.

export WINEPREFIX=${WINEPREFIX:-$top/build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko: nothing here needs them, and Wine would offer to download them.
export WINEDLLOVERRIDES="mscoree=;mshtml="
unset DISPLAY
