#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree, the desktop entry and the
# AppStream data.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$1 source_dir=$(cd "$2" && pwd) app_id=$3 version=$4 module=$5

work=$(mktemp -d "${TMPDIR:-/tmp}/tickwell-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/usr" >/dev/null
cd "$work/usr"

sizes=(16 22 24 32 48 64 128 256)
expected=(bin/tickwell
          "$module"
          share/man/man1/tickwell.1.gz
          "share/applications/$app_id.desktop"
          "share/metainfo/$app_id.metainfo.xml"
          "share/icons/hicolor/scalable/apps/$app_id.svg"
          share/doc/tickwell/copyright
          share/doc/tickwell/changelog.gz
          share/lintian/overrides/tickwell)
for size in "${sizes[@]}"; do expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png"); done
for lang in "$source_dir"/Langs/*.txt; do expected+=("share/tickwell/Langs/$(basename "$lang")"); done
[ "${#expected[@]}" -gt 20 ] || fail "no language files found in $source_dir/Langs"

# Exactly these files: a stray install (a test program, a library's headers) shows up here.
diff <(printf '%s\n' "${expected[@]}" | sort) <(find . -type f -printf '%P\n' | sort) ||
    fail "the installed tree differs from the expected one (< expected, > installed)"
[ -x bin/tickwell ] || fail "bin/tickwell is not executable"
# The sound and web module is loaded, not linked: the program itself needs neither library.
! readelf -d bin/tickwell | grep -Eq 'Qt6(Multimedia|Network)' || fail "bin/tickwell links Qt Multimedia or Network"
readelf -d "$module" | grep -q 'libQt6Multimedia' || fail "$module is not the sound module"
for lang in "$source_dir"/Langs/*.txt; do
    cmp -s "$lang" "share/tickwell/Langs/$(basename "$lang")" || fail "$(basename "$lang") differs from its source"
done
for size in "${sizes[@]}"; do
    png="share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    [ "$(identify -format '%m %wx%h' "$png")" = "PNG ${size}x${size}" ] || fail "$png is not a ${size}x${size} PNG"
    # A blank render would still have the right size: the drawing must cover part of it.
    opaque=$(convert "$png" -alpha extract -threshold 50% -format '%[fx:mean]' info:)
    awk -v m="$opaque" 'BEGIN { exit !(m > 0.3 && m < 0.95) }' || fail "$png is not the drawing (opaque share $opaque)"
done

desktop="share/applications/$app_id.desktop"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate warns: $out"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry does not name the installed icon"
grep -qx 'Exec=tickwell' "$desktop" || fail "the desktop entry does not run the installed program"

metainfo="share/metainfo/$app_id.metainfo.xml"
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
grep -q 'Validation was successful' <<<"$out" || fail "appstreamcli validate: $out"
# Hints count too: each one names something the metadata could say better.
! grep -Eq '^[EWI]: ' <<<"$out" || fail "appstreamcli validate: $out"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch the installed desktop entry"
# The screenshots it names are the ones kept for publishing.
shots=$(grep -o '<image type="source">[^<]*</image>' "$metainfo" | sed 's|</image>||; s|.*/||')
[ -n "$shots" ] || fail "the metainfo shows no screenshots"
for shot in $shots; do
    [ -s "$source_dir/packaging/screenshots/$shot" ] || fail "the metainfo names $shot, not in packaging/screenshots/"
done
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n1 | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "the newest release in the metainfo is $newest, the program is $version"
manual=$(zcat share/man/man1/tickwell.1.gz) || fail "the manual page is no gzip file"
grep -q "^\.TH TICKWELL 1 .*Tickwell $version" <<<"$manual" || fail "the manual page's title is wrong"
! grep -q '@[A-Z_]*@' "$desktop" "$metainfo" <(echo "$manual") || fail "a placeholder was left unfilled"
echo "installed tree, desktop entry and AppStream data are sound"
