# A brand-new minimal Debian 12 machine, made in a folder: a root made by mmdebstrap from this
# machine's own apt sources, entered as root in private mount and process namespaces through
# pivot_root, so that / is a mount point there as on a real machine and nothing started there
# outlives the command. Sourced by tools/fresh_machine.sh and the tests of a newcomer's machine.

fresh_root_library=$(realpath "${BASH_SOURCE[0]}")
# Debian 12 keeps its sources in deb822 form in sources.list.d (mmdebstrap too, in the roots it
# makes); older machines in sources.list.
fresh_root_sources=$(find /etc/apt/sources.list.d -maxdepth 1 -name '*.sources' 2>/dev/null | sort | head -1)
[[ -n $fresh_root_sources ]] || fresh_root_sources=/etc/apt/sources.list

# Why no fresh root can be made here, or nothing when one can.
fresh_root_unavailable() {
    ((EUID == 0)) || { echo "a fresh root and private namespaces need root"; return; }
    command -v mmdebstrap >/dev/null || { echo "mmdebstrap is not installed (tools/setup.sh test installs it)"; return; }
    local mirror log
    mirror=$(grep -vE '^[[:space:]]*#' "$fresh_root_sources" | grep -m1 -oE 'https?://[^ ]+') ||
        { echo "no package mirror in $fresh_root_sources"; return; }
    log=$(mktemp)
    /usr/lib/apt/apt-helper download-file "${mirror%/}/dists/bookworm/InRelease" "$log.release" >"$log" 2>&1 ||
        echo "the package mirror $mirror cannot be reached from here: $(tail -1 "$log")"
    rm -f "$log" "$log.release"
}

# fresh_root_tar TAR LOG: a minimal Debian 12 root, as a tar file.
fresh_root_tar() {
    mmdebstrap --variant=minbase bookworm "$1" "$fresh_root_sources" >"$2" 2>&1
}

# fresh_root_enter ROOT COMMAND...: runs COMMAND as root of ROOT, with a clean environment.
fresh_root_enter() {
    unshare --mount --pid --propagation private --fork \
        bash -c 'source "$0" && fresh_root_inside "$@"' "$fresh_root_library" "$@"
}

# What fresh_root_enter runs in the new namespaces.
fresh_root_inside() {
    local root=$1
    shift
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    # Its own shared memory: POSIX semaphores are named there, by process ids, which repeat in a
    # namespace of its own (faketime's wrapper names one so).
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
    mount -t tmpfs tmpfs "$root/tmp"
    mount -t tmpfs tmpfs "$root/run"
    # Packages this machine has already downloaded are read from its cache, untouched beneath an
    # overlay; whatever else the fresh root asks for is downloaded as on any machine.
    if [[ -d /var/cache/apt/archives ]]; then
        mkdir -p "$root/.apt-cache/upper" "$root/.apt-cache/work"
        mount -t overlay overlay -o "lowerdir=/var/cache/apt/archives,upperdir=$root/.apt-cache/upper,workdir=$root/.apt-cache/work" \
            "$root/var/cache/apt/archives" || echo "(no overlay of the apt cache: downloading all)"
    fi
    cd "$root" || return 1
    mkdir -p .old-root
    pivot_root . .old-root
    umount -l /.old-root
    rmdir /.old-root
    exec env -i HOME=/root TERM=dumb PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 ${CI:+CI=$CI} "$@"
}
