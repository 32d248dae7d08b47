#!/bin/sh
# Fails when a layer's library uses a symbol that only a library above it
# or beside it defines: the link-time side of the layers, which catches a
# call through a declaration written by hand, with no #include to see.
#   check_symbols.sh NM LAYER=LIBRARY...
# LAYER is one of the layers below; each may use symbols of
#   console/core      itself
#   console/terminal  console/core, itself
#   console/browser   console/core, itself
#   stage             console/core, itself
#   a scene folder    console/core, stage, itself (files, schedule, setup, opening_closing)
#   app               everything (not checked)
# A symbol that none of the libraries defines (the C++ and C libraries')
# is no concern here. Every fault names the layer, the symbol and the
# library that defines it.
set -u
if [ $# -lt 2 ]; then
    echo "usage: check_symbols.sh NM LAYER=LIBRARY..." >&2
    exit 2
fi
nm=$1
shift
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

allowed() {
    case $1 in
        console/core) echo "console/core" ;;
        console/terminal | console/browser) echo "console/core $1" ;;
        stage) echo "console/core stage" ;;
        files | schedule | setup | opening_closing) echo "console/core stage $1" ;;
        app) echo "" ;;
        *) return 1 ;;
    esac
}

# The file of a layer's symbol lists: console/core -> console_core.
key() { echo "$1" | tr / _; }

layers=""
for pair in "$@"; do
    layer=${pair%%=*}
    lib=${pair#*=}
    if ! allowed "$layer" >/dev/null; then
        echo "check_symbols: $layer is not one of the layers" >&2
        exit 2
    fi
    if [ ! -f "$lib" ]; then
        echo "check_symbols: no library $lib for $layer" >&2
        exit 2
    fi
    k=$(key "$layer")
    if ! "$nm" --format=posix "$lib" >"$work/$k.nm" 2>"$work/nm.err"; then
        echo "check_symbols: $nm cannot read $lib: $(head -n 1 "$work/nm.err")" >&2
        exit 2
    fi
    # Mangled names, one a line: the global symbols the library defines,
    # and those it uses without defining them (weak references too).
    awk 'NF >= 2 && $2 ~ /^[ABCDGRSTVWiu]$/ { print $1 }' "$work/$k.nm" | sort -u >"$work/$k.def"
    awk 'NF >= 2 && $2 ~ /^[Uwv]$/ { print $1 }' "$work/$k.nm" | sort -u >"$work/$k.undef"
    echo "$lib" >"$work/$k.lib"
    layers="$layers $layer"
done

for layer in $layers; do
    [ "$layer" = app ] && continue
    k=$(key "$layer")
    # What the layer may resolve: its own symbols and those of the layers below.
    : >"$work/ok"
    for below in $(allowed "$layer") "$layer"; do
        b=$(key "$below")
        [ -f "$work/$b.def" ] && cat "$work/$b.def" >>"$work/ok"
    done
    sort -u "$work/ok" -o "$work/ok"
    comm -23 "$work/$k.undef" "$work/ok" >"$work/open"
    for other in $layers; do
        o=$(key "$other")
        comm -12 "$work/open" "$work/$o.def" | while read -r symbol; do
            name=$(echo "$symbol" | c++filt 2>/dev/null || echo "$symbol")
            echo "$layer uses $name, defined by $other ($(cat "$work/$o.lib"))"
        done
    done >>"$work/faults"
done

if [ -s "$work/faults" ]; then
    echo "calls that break the layers:"
    sed 's/^/  /' "$work/faults"
    exit 1
fi
echo "every layer's library uses only its own symbols and those of the layers below"
