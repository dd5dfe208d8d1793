#!/usr/bin/env bash
# tools/demo_folder.sh <demo folder> <sc4roz-fakebat> [<sc4roz> [arguments]]
#
# Prepares a folder for trying SC4ROZ without gmax and, given the program,
# starts it on that folder. Nothing outside the demo folder is written: the
# user's own documents folder and any real gmax folder are left alone.
#
#   <demo>/gmax/                      the gmax folder (GMAXLOC)
#   <demo>/gmax/gamepacks/BAT/        the BAT folder, with the stand-in BAT
#                                     launcher SC4BatLauncher.exe, temp/ and
#                                     scripts/ (placeholder BAT scripts)
#   <demo>/Documents/SimCity 4/Plugins/   where the packages go
#   <demo>/config/user-dirs.dirs      names <demo>/Documents as the documents
#                                     folder (XDG_CONFIG_HOME of the program)
#
# Run again on the same folder it keeps what is there (frame folders, packages,
# the BAT scripts in place) and only installs the stand-in launcher anew.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 <demo folder> <sc4roz-fakebat> [<sc4roz> [arguments]]" >&2
  exit 2
fi
demo=$(realpath -m -- "$1")
fakebat=$2
shift 2

# The documents folder is named in user-dirs.dirs between double quotes, where
# these characters would change or end the path.
case "$demo" in
  *'"'* | *'\'* | *'$'* | *$'\n'*)
    echo "demo_folder.sh: the demo folder $demo holds a character (\" \\ \$ or a line break)" >&2
    echo "that cannot name a documents folder; set GMAXLOC to use your own gmax folder instead." >&2
    exit 1
    ;;
esac

gmax="$demo/gmax"
bat="$gmax/gamepacks/BAT"
documents="$demo/Documents"
plugins="$documents/SimCity 4/Plugins"
config="$demo/config"

fresh=1
[ -d "$bat" ] && fresh=0
"$fakebat" --install "$bat" >/dev/null
mkdir -p -- "$plugins" "$config"
printf 'XDG_DOCUMENTS_DIR="%s"\n' "$documents" >"$config/user-dirs.dirs.tmp"
mv -f -- "$config/user-dirs.dirs.tmp" "$config/user-dirs.dirs"

if [ "$fresh" -eq 1 ]; then
  echo "GMAXLOC is not set: prepared a demo folder to try SC4ROZ without gmax:"
else
  echo "GMAXLOC is not set: using the demo folder to try SC4ROZ without gmax:"
fi
echo "  gmax folder:         $gmax/ (its BAT launcher is the stand-in sc4roz-fakebat)"
echo "  documents folder:    $documents"
echo "  frame folders go to: $bat/ROZ"
echo "  packages go to:      $plugins"
echo "Your own documents folder and any real gmax folder are not touched."
echo "Press \"BAT\": the stand-in gmax runs for two seconds and exports a small animated model."
echo "To use a real gmax, set GMAXLOC to its folder (see README.md)."

[ $# -eq 0 ] && exit 0
export GMAXLOC="$gmax/"
export XDG_CONFIG_HOME="$config"
exec "$@"
