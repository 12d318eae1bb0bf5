# Sourced: apt_locked COMMAND... runs an apt command as root (with sudo when
# not root), without questions, holding APT_LOCK: the project's scripts never
# run apt side by side (apt would refuse the second with "Could not get lock").
APT_LOCK=/var/cache/plenvix-apt.lock
apt_locked() {
  local sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive flock "$APT_LOCK" "$@"
}
