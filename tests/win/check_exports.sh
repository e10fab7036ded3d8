#!/bin/sh
# Checks the built varnok.dll the way the mail client and a user's machine see it: exactly the
# 16 callbacks, undecorated, at ordinals 1 to 16; imports from Windows system DLLs only; a
# module that Windows may load anywhere (ASLR) and whose data it never runs (DEP); and no
# terminate handler of libstdc++'s own, which would bring its demangler along.
# usage: check_exports.sh varnok.dll        (prints what differs and fails on any difference)
set -eu

dll=$1
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Written out here rather than read from the .def file, so that a slip in the .def shows.
cat > "$work/want-exports" <<'EOF'
1 BKC_OnStart
2 BKC_OnExit
3 BKC_OnMenuInit
4 BKC_OnOpenFolder
5 BKC_OnOpenMail
6 BKC_OnEveryMinute
7 BKC_OnOpenCompose
8 BKC_OnOutgoing
9 BKC_OnKeyDispatch
10 BKC_OnRetrieve
11 BKC_OnSend
12 BKC_OnFinishRetrieve
13 BKC_OnPlugInSetup
14 BKC_OnPlugInInfo
15 BKC_OnDragDrop
16 BKC_OnBeforeFilter
EOF
allowed_imports="kernel32.dll user32.dll ws2_32.dll msvcrt.dll"

"$objdump" -p "$dll" > "$work/dump" || { echo "FAIL: $objdump -p $dll failed"; exit 1; }

# The name table lists "[index] name", the index counted from the ordinal base (newer
# binutils also print "+base[ordinal]"); the address table lists every ordinal, named or not.
awk '
    /Export Address Table -- Ordinal Base/ { base = $NF; next }
    /^\[Ordinal\/Name Pointer\] Table/ { names = 1; next }
    names && NF == 0 { names = 0 }
    names {
        line = $0
        if (match(line, /\+base\[ *[0-9]+\]/)) {
            ordinal = substr(line, RSTART, RLENGTH); gsub(/[^0-9]/, "", ordinal)
        } else {
            match(line, /\[ *[0-9]+\]/)
            ordinal = substr(line, RSTART, RLENGTH); gsub(/[^0-9]/, "", ordinal)
            ordinal += base
        }
        print ordinal + 0, $NF
    }
' "$work/dump" | sort -n > "$work/got-exports"
sed -n 's/.*+base\[ *\([0-9][0-9]*\)\].*/\1/p' "$work/dump" | sort -n | uniq > "$work/got-ordinals"
seq 1 16 > "$work/want-ordinals"

status=0
if ! diff -u "$work/want-exports" "$work/got-exports" > "$work/exports.diff"; then
    echo "FAIL: exported names and ordinals differ (- wanted, + got):"
    tail -n +3 "$work/exports.diff" | grep '^[-+]'
    status=1
fi
if ! diff -u "$work/want-ordinals" "$work/got-ordinals" > "$work/ordinals.diff"; then
    echo "FAIL: export address table ordinals differ from 1 to 16 (- wanted, + got):"
    tail -n +3 "$work/ordinals.diff" | grep '^[-+]'
    status=1
fi

sed -n 's/^[[:space:]]*DLL Name: *//p' "$work/dump" | tr -d '\r' > "$work/imports"
if [ ! -s "$work/imports" ]; then
    echo "FAIL: no import table found in $dll"
    status=1
fi
while read -r import; do
    lower=$(printf '%s' "$import" | tr 'A-Z' 'a-z')
    case " $allowed_imports " in
        *" $lower "*) ;;
        *) echo "FAIL: imports $import, want only $allowed_imports"; status=1 ;;
    esac
done < "$work/imports"

# IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE and _NX_COMPAT.
characteristics=$(sed -n 's/^DllCharacteristics[[:space:]]*\([0-9a-fA-F]*\).*/\1/p' "$work/dump")
if [ -z "$characteristics" ]; then
    echo "FAIL: no DllCharacteristics in the header of $dll"
    status=1
else
    for flag in 0x40:DYNAMIC_BASE 0x100:NX_COMPAT; do
        if [ $((0x$characteristics & ${flag%%:*})) -eq 0 ]; then
            echo "FAIL: DllCharacteristics $characteristics lacks ${flag#*:}"
            status=1
        fi
    done
fi

# The text the verbose handler prints, which only it holds.
if grep -q "terminate called after throwing" "$dll"; then
    echo "FAIL: $dll holds libstdc++'s verbose terminate handler (and so its demangler)"
    status=1
fi

if [ "$status" -eq 0 ]; then
    echo "ok: 16 exports at ordinals 1-16; imports: $(paste -sd ' ' "$work/imports");" \
         "DllCharacteristics $characteristics; no verbose terminate handler"
fi
exit "$status"
