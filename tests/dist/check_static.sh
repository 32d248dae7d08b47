#!/bin/sh
# Checks the static executable of `make dist`: linked statically, it runs
# a whole headless pass from its built-in weeks when copied alone into an
# empty directory and started with an empty environment, the pass equal to
# one on data/, --write-samples writes files identical to data/, and the
# GIF export works with giflib linked in.
#   check_static.sh EXECUTABLE SOURCE_DIR
set -eu
exe=$1 source=$2
fail() { echo "check_static: $exe: $*" >&2; exit 1; }
[ -x "$exe" ] || fail "no such executable"
file "$exe" | grep -q 'statically linked' || fail "not statically linked: $(file "$exe")"
if ldd "$exe" > /dev/null 2>&1; then fail "ldd finds shared libraries: $(ldd "$exe")"; fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/alone" "$tmp/samples"
cp "$exe" "$tmp/alone/program"
(cd "$tmp/alone" && env -i ./program --headless > pass.cast) || fail "no pass from the built-in weeks"
(cd "$tmp/alone" && env -i ./program -C "$source/data" --headless > data.cast) || fail "no pass from data/"
tail -n +2 "$tmp/alone/pass.cast" > "$tmp/a"
tail -n +2 "$tmp/alone/data.cast" > "$tmp/b"
[ -s "$tmp/a" ] && cmp -s "$tmp/a" "$tmp/b" || fail "the pass from the built-in weeks differs from the pass on data/"
env -i "$tmp/alone/program" --write-samples "$tmp/samples" || fail "--write-samples failed"
for week in 09-09-99.SCH MASTER.SCH; do
  cmp "$source/data/$week" "$tmp/samples/$week" || fail "--write-samples: $week differs from data/"
done
(cd "$tmp/alone" && env -i ./program --export contact.gif --start-at contact) || fail "no GIF export"
[ "$(head -c 6 "$tmp/alone/contact.gif")" = GIF89a ] || fail "the GIF export wrote no GIF"
echo "check_static: $exe: static, runs alone, writes the samples and a GIF"
