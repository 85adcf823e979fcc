#!/usr/bin/env bash
# Runs a command as a newcomer would on a brand-new minimal Debian 12 machine, as root, in a clean
# clone of this project's committed HEAD at /root/pesan (tools/fresh_root.bash makes the machine,
# and removes it afterwards). Exits with the command's status, or 77 when no fresh machine can be
# made here, saying why.
# Usage: tools/fresh_machine.sh COMMAND...      for example: tools/fresh_machine.sh ./test.sh
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)
source "$project/tools/fresh_root.bash"
(($#)) || { echo "usage: $0 COMMAND..." >&2; exit 2; }
reason=$(fresh_root_unavailable)
[[ -z $reason ]] || { echo "No fresh machine: $reason" >&2; exit 77; }

work=$(mktemp -d "${TMPDIR:-/var/tmp}/pesan-fresh.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "== A minimal Debian 12 root in $work"
fresh_root_tar "$work/root.tar" "$work/mmdebstrap.log" || { tail -5 "$work/mmdebstrap.log" >&2; exit 1; }
mkdir "$work/root"
tar -C "$work/root" -xf "$work/root.tar"
rm "$work/root.tar"
echo "== A clean clone of $(git -C "$project" log -1 --format='%h %s') in /root/pesan"
git clone --quiet "$project" "$work/root/root/pesan"
echo "== $* in /root/pesan, as root"
fresh_root_enter "$work/root" bash -c 'cd /root/pesan && exec "$@"' bash "$@"
