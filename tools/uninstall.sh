#!/usr/bin/env bash
# uninstall.sh -- removes what `make install` put under a prefix (DESTDIR honoured); leaves shared folders alone
set -eu
prefix=${1:-/usr/local}
root="${DESTDIR:-}$prefix"

# The game's own folder holds the executables, the launcher and the data: it goes whole.
if [[ -e $root/lib/glimmerdeck/glimmerdeck ]]; then
  rm -rf -- "$root/lib/glimmerdeck"
fi
# The rest are single files in folders other programs share.
for file in bin/glimmerdeck bin/glimmerdeck-scores share/applications/glimmerdeck.desktop \
            share/icons/hicolor/256x256/apps/glimmerdeck.png share/metainfo/example.glimmerdeck.Glimmerdeck.metainfo.xml \
            share/man/man6/glimmerdeck.6 share/man/man8/glimmerdeck-scores.8 lib/systemd/system/glimmerdeck-scores.service; do
  rm -f -- "$root/$file"
done
echo "Glimmerdeck removed from $root"
