#!/usr/bin/env bash
# Makes two service packs for trying the firmware update against kv510-sim: an incremental one
# and a full one. Their images are TEST CONTENT (a marker line and random bytes), not firmware:
# never send them to a real controller. They are built as the tests build theirs, with Info-ZIP:
# an outer archive (password: the service-pack password) holding "info.txt" and an inner archive
# (password: the archive password) holding the release description "info_rel.txt", the images
# "zImage", "zImage_KZPXA", "kzweb_only.gz", the application package "kzweb_app.zip" and its
# boot-loader header "HEADER_kzweb_app.TXT".
#
#   simulator/make-service-packs.sh [--firmware X.Y.Z] [--kernel X.Y.Z] [--kernel-pxa X.Y.Z]
#                                   [--distribution X.Y.Z] [OUTPUT_FOLDER]
#
# Defaults suit kv510-sim's defaults: firmware 2.2.0 (the simulator runs 2.1.5), kernel 2.4.19
# on both boards, distribution 1.0.0. The packs are written to OUTPUT_FOLDER (default: the
# current folder) as kv510-sim-test-incremental.fwz and kv510-sim-test-full.fwz.
#
# The passwords are the configurator's shared defaults. An installation whose
# ZeKV510_keys.ini overrides them sets KV510_SERVICE_PACK_PASSWORD and KV510_ARCHIVE_PASSWORD
# to its values. Info-ZIP takes them on its command line: use this only on a machine of your own.
set -euo pipefail

firmware=2.2.0
kernel=2.4.19
kernel_pxa=2.4.19
distribution=1.0.0
out=.
usage() {
  sed -n '10,11p' "$0" | sed 's/^# *//' >&2
  exit 2
}
while [ $# -gt 0 ]; do
  case "$1" in
    --firmware) firmware=${2:?}; shift 2 ;;
    --kernel) kernel=${2:?}; shift 2 ;;
    --kernel-pxa) kernel_pxa=${2:?}; shift 2 ;;
    --distribution) distribution=${2:?}; shift 2 ;;
    -h|--help) usage ;;
    -*) echo "make-service-packs.sh: unknown option $1" >&2; usage ;;
    *) out=$1; shift ;;
  esac
done
version_re='^[0-9]{1,2}\.[0-9]{1,2}\.[0-9]{1,2}$'
for v in "$firmware" "$kernel" "$kernel_pxa" "$distribution"; do
  if ! [[ $v =~ $version_re ]]; then
    echo "make-service-packs.sh: a version is X.Y.Z, each part 0 to 99: $v" >&2
    exit 2
  fi
done
command -v zip >/dev/null || { echo "make-service-packs.sh: Info-ZIP zip is needed" >&2; exit 1; }
sp_password=${KV510_SERVICE_PACK_PASSWORD:-RQ384}
archive_password=${KV510_ARCHIVE_PASSWORD:-quorvel}

mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A file of test content: the marker line, then random bytes up to the size.
test_file() { # path size
  local marker="KV510-SIM TEST CONTENT - NOT A FIRMWARE IMAGE"
  { printf '%s\n' "$marker"; head -c $(($2 - ${#marker} - 1)) /dev/urandom; } > "$1"
}

IFS=. read -r fw1 fw2 fw3 <<< "$firmware"
IFS=. read -r k1 k2 k3 <<< "$kernel"
IFS=. read -r p1 p2 p3 <<< "$kernel_pxa"
IFS=. read -r d1 d2 d3 <<< "$distribution"

mkdir "$work/files" "$work/app"
cd "$work"
test_file files/zImage 60000
test_file files/zImage_KZPXA 70000
test_file files/kzweb_only.gz 40000
test_file app/kzweb.bin 30000
zip -q -j files/kzweb_app.zip app/kzweb.bin
printf 'KV510-SIM TEST CONTENT - REDBOOT HEADER\r\nLENGTH=%s\r\n' "$(stat -c %s files/kzweb_app.zip)" \
  > files/HEADER_kzweb_app.TXT
printf '[VERSION]\r\n; kv510-sim test content, not a firmware\r\n[FW_VER]=%02d%02d%02d\r\n' \
  "$fw1" "$fw2" "$fw3" > info.txt

# The release description. The flash map gives every area 128 KB, enough for the images above,
# on each map (2: 32 blocks, 4: 64 blocks, 8: XScale), inside the smallest flash (4 MB from
# 0x50000000) and after the boot loader's own 256 KB; each map at its own addresses. The RAM
# load addresses are the simulator's (its RAM starts at 0), not those of a real board.
release() { # TYPE_UPGRADE
  printf '; kv510-sim test content, not a firmware\r\n'
  printf '[GENERAL]\r\nTYPE_UPGRADE=%s\r\n' "$1"
  printf '[KERNEL]\r\nKERNEL1=%s\r\nKERNEL2=%s\r\nKERNEL3=%s\r\n' "$k1" "$k2" "$k3"
  printf '[KERNEL_KZPXA]\r\nKERNEL1=%s\r\nKERNEL2=%s\r\nKERNEL3=%s\r\n' "$p1" "$p2" "$p3"
  printf '[ETLINUX]\r\nETLINUX1=%s\r\nETLINUX2=%s\r\nETLINUX3=%s\r\n' "$d1" "$d2" "$d3"
  printf '[RAM]\r\noffset=0x100000\r\n[RAM_KZPXA]\r\noffset=0x200000\r\n'
  local map area offset
  for map in 2 4 8; do
    area=0
    for name in kernel kzweb_only kzweb_appl kzweb_appl_copy; do
      offset=$((0x50040000 + map * 0x10000 + area * 0x00100000))
      printf '[%s_MAP%s]\r\nSIZE=0x20000\r\nOFFSET=0x%x\r\n' "$name" "$map" "$offset"
      area=$((area + 1))
    done
  done
}

for kind in incremental full; do
  if [ "$kind" = full ]; then release FULL; else release INCREMENTAL; fi > files/info_rel.txt
  rm -f kv510_fw.zip pack.fwz
  zip -q -j -P "$archive_password" kv510_fw.zip files/*
  zip -q -j -P "$sp_password" pack.fwz info.txt kv510_fw.zip
  mv pack.fwz "$out/kv510-sim-test-$kind.fwz"
  echo "$out/kv510-sim-test-$kind.fwz"
done
