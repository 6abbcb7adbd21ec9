#!/usr/bin/env bash
# The command-line tools run without any device: their binaries hold no
# device code and their link lines name no device library, so that they build
# and run wherever the file layer does. Arguments: the build dir, the source dir.
set -u
build=$1
status=0
for tool in codebook dataset export picture score; do
  binary=$build/tools/$tool/veldoransk-$tool
  if [ ! -x "$binary" ]; then
    echo "veldoransk-$tool was not built at $binary" >&2
    status=1
    continue
  fi
  if nm -C "$binary" | grep -q 'veld::device::'; then
    echo "veldoransk-$tool holds device code:" >&2
    nm -C "$binary" | grep 'veld::device::' | head -5 >&2
    status=1
  fi
  link_line=$(find "$build/tools/$tool" -path "*veldoransk-$tool.dir/link.txt" | head -1)
  if [ -n "$link_line" ] && grep -q 'libveld_device_' "$link_line"; then
    echo "veldoransk-$tool links a device: $(grep -o '[^ ]*libveld_device_[^ ]*' "$link_line" | tr '\n' ' ')" >&2
    status=1
  fi
done
exit $status
