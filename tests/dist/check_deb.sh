#!/bin/sh
# Checks a Debian package of the program: its control fields, the exact
# list of files with their owners and modes, the installed files' contents
# (sample weeks equal to data/, the manual page compressed and naming
# /usr/share/dutyplanner-demo), that the packaged program runs a whole
# headless pass, and, when lintian is there, that lintian finds no error.
#   check_deb.sh PACKAGE.deb VERSION SOURCE_DIR [--no-lintian]
set -eu
deb=$1 version=$2 source=$3 lintian=${4:-}
fail() { echo "check_deb: $deb: $*" >&2; exit 1; }
[ -f "$deb" ] || fail "no such package"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = dutyplanner-demo ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
arch=$(dpkg --print-architecture)
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)', not $arch"
case "$(field Maintainer)" in *"<"*@*">") ;; *) fail "Maintainer '$(field Maintainer)' has no address" ;; esac
[ -n "$(field Section)" ] && [ -n "$(field Priority)" ] || fail "no Section or Priority"
[ "$(field Description | wc -l)" -gt 1 ] || fail "Description has no long description"

# Depends names the package of every shared library the program needs.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp/root"
depends=$(field Depends)
for lib in $(objdump -p "$tmp/root/usr/bin/dutyplanner-demo" | awk '$1 == "NEEDED" { print $2 }'); do
  path=$(ldconfig -p | awk -v lib="$lib" '$1 == lib { print $NF; exit }')
  [ -n "$path" ] || fail "the program needs $lib, which this machine does not have"
  owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -n 1 | cut -d: -f1) ||
    owner=$(dpkg -S "$path" | head -n 1 | cut -d: -f1)
  echo "$depends" | tr ',' '\n' | grep -q "^ *$owner\( \|$\)" || fail "Depends '$depends' lacks $owner (for $lib)"
done

# Exactly these files, owned by root, with these modes.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort > "$tmp/files"
sort > "$tmp/expected" <<LIST
-rw-r--r-- root/root ./usr/share/doc/dutyplanner-demo/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/dutyplanner-demo/copyright
-rw-r--r-- root/root ./usr/share/dutyplanner-demo/09-09-99.SCH
-rw-r--r-- root/root ./usr/share/dutyplanner-demo/MASTER.SCH
-rw-r--r-- root/root ./usr/share/man/man1/dutyplanner-demo.1.gz
-rwxr-xr-x root/root ./usr/bin/dutyplanner-demo
LIST
diff -u "$tmp/expected" "$tmp/files" >&2 || fail "unexpected file list (- expected, + found)"
dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { bad = 1; print } END { exit bad }' >&2 ||
  fail "a directory whose mode is not drwxr-xr-x"

for week in 09-09-99.SCH MASTER.SCH; do
  cmp "$source/data/$week" "$tmp/root/usr/share/dutyplanner-demo/$week" || fail "$week differs from data/"
done
gzip -dc "$tmp/root/usr/share/man/man1/dutyplanner-demo.1.gz" > "$tmp/page" || fail "manual page is not gzip"
grep -q '^\.I /usr/share/dutyplanner-demo/$' "$tmp/page" || fail "manual page does not name /usr/share/dutyplanner-demo"
! grep -q '@DP_' "$tmp/page" || fail "manual page has an unfilled path"
gzip -dc "$tmp/root/usr/share/doc/dutyplanner-demo/changelog.gz" | head -n 1 |
  grep -q "^dutyplanner-demo ($version) " || fail "changelog does not start with version $version"

# The packaged program, from an empty directory, finds the packaged weeks
# beside it: the first person, renamed there, is on the recording.
week="$tmp/root/usr/share/dutyplanner-demo/09-09-99.SCH"
name=$(sed -n '2s/^"\([^"]*\)".*/\1/p' "$week")
renamed="Q${name#?}"
sed -i "2s/^\"$name\"/\"$renamed\"/" "$week"
mkdir "$tmp/empty"
(cd "$tmp/empty" && "$tmp/root/usr/bin/dutyplanner-demo" --headless > pass.cast) || fail "the packaged program failed"
grep -q "$renamed" "$tmp/empty/pass.cast" || fail "the packaged program did not read the packaged weeks"

if [ "$lintian" != --no-lintian ]; then
  lintian --fail-on error --tag-display-limit 0 "$deb" >&2 || fail "lintian reports errors"
fi
echo "check_deb: $deb: fields, files and program as they should be"
