#!/bin/sh
# A one-machine Slurm for the cluster test, in a folder of its own:
#   tools/slurm.sh start [OWNER_PID]   munged, slurmctld and slurmd from a
#                                      slurm.conf written in a new folder DIR
#                                      under /tmp; prints SLURM_CONF=DIR/slurm.conf
#   tools/slurm.sh stop DIR            stops them (found by their mark, so
#                                      even with DIR gone) and removes DIR
# Nothing outside DIR is written: the munge key, socket, state, spool, pid and
# log files are all there, and the daemons listen on ports of their own, so a
# machine's own Slurm or munge (if any) is left alone. The daemons fork
# themselves (no systemd is needed). With OWNER_PID, a watcher stops the lot
# once that process is gone, so that a test that dies leaves nothing running.
# Accounting is off, so sacct has no jobs to tell of: DIR/bin/sacct, to put
# first on PATH, answers the one question batchtools asks it (a job's state)
# from the controller, which keeps finished jobs for MinJobAge seconds.
# Needs root (SlurmUser=root, munged run as the munge user) and Debian's
# slurm-wlm and munge.
set -eu
PATH="$PATH:/usr/sbin:/sbin"
# The daemons are not code under test: under `make sanitize` the sanitizer
# runtime preloaded into R would be preloaded into them and their tools too.
unset LD_PRELOAD ASAN_OPTIONS UBSAN_OPTIONS
# Every daemon and job step carries this variable, so that stop finds them all.
MARK=VOREL_SLURM_DIR

die() { echo "tools/slurm.sh: $*" >&2; exit 1; }

# A TCP port nobody listens on, from a range apart from the usual services.
free_port() {
  while :; do
    port=$(( 20000 + $(od -An -N2 -tu2 /dev/urandom) % 20000 ))
    [ "$port" != "${1:-}" ] || continue
    ss -Htln "sport = :$port" | grep -q . || { echo "$port"; return; }
  done
}

write_conf() {
  dir=$1 host=$2
  cpus=$(nproc)
  # A little under the machine's memory: slurmd drains a node that has less
  # than it is said to have.
  mem=$(awk '/^MemTotal:/ { printf "%d", $2 / 1024 * 0.95 }' /proc/meminfo)
  ctld_port=$(free_port)
  slurmd_port=$(free_port "$ctld_port")
  cat > "$dir/slurm.conf" <<EOF
ClusterName=vorel
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge/munge.socket
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU_Memory
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
JobCompType=jobcomp/none
MpiDefault=none
SchedulerType=sched/backfill
ReturnToService=2
KillWait=5
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus RealMemory=$mem State=UNKNOWN
PartitionName=main Nodes=$host Default=YES MaxTime=INFINITE State=UP
EOF
}

write_sacct() {
  dir=$1
  mkdir -p "$dir/bin"
  cat > "$dir/bin/sacct" <<'EOF'
#!/bin/sh
# sacct for a Slurm without accounting (see tools/slurm.sh): the state of the
# jobs named by --jobs=, from squeue; none for a job squeue no longer knows.
jobs=""
for arg in "$@"; do case $arg in --jobs=*) jobs=${arg#--jobs=} ;; esac; done
if [ -z "$jobs" ]; then
  echo "sacct: this Slurm keeps no accounting; only the state of --jobs=ID is known" >&2
  exit 1
fi
squeue --noheader --states=all --jobs="$jobs" --format=%T 2>/dev/null || true
EOF
  chmod 0755 "$dir/bin/sacct"
}

start_munge() {
  dir=$1
  mkdir -p "$dir/munge"
  dd if=/dev/urandom of="$dir/munge/munge.key" bs=1024 count=1 2>/dev/null
  chmod 0400 "$dir/munge/munge.key"
  chown -R munge:munge "$dir/munge"
  # Clients reach the socket through this folder; only munge may list it.
  chmod 0711 "$dir/munge"
  env "$MARK=$dir" runuser -u munge -- munged --key-file="$dir/munge/munge.key" \
    --socket="$dir/munge/munge.socket" --pid-file="$dir/munge/munged.pid" \
    --seed-file="$dir/munge/munged.seed" --log-file="$dir/munge/munged.log" ||
    fail "$dir" "munged did not start" "$dir/munge/munged.log"
}

# Waits up to $3 seconds for sinfo to show the node idle.
wait_idle() {
  dir=$1 host=$2 limit=$3
  waited=0
  while [ "$waited" -lt "$limit" ]; do
    state=$(SLURM_CONF="$dir/slurm.conf" sinfo -h -n "$host" -o %T 2>/dev/null || true)
    [ "$state" = idle ] && return 0
    sleep 1
    waited=$((waited + 1))
  done
  fail "$dir" "the node is not idle after ${limit}s (sinfo says '${state:-nothing}')" \
    "$dir/log/slurmctld.log" "$dir/log/slurmd.log"
}

# Shows the end of the logs, stops what started, and exits with the message.
fail() {
  dir=$1 message=$2
  shift 2
  for log in "$@"; do
    [ -f "$log" ] && { echo "---- the end of $log:" >&2; tail -n 20 "$log" >&2; }
  done
  stop "$dir" >/dev/null 2>&1 || true
  die "$message; see the logs above (they are removed with $dir)"
}

start() {
  owner=${1:-}
  [ "$(id -u)" -eq 0 ] || die "a one-machine Slurm runs its daemons as root; run as root"
  for cmd in munged slurmctld slurmd sinfo sbatch runuser; do
    command -v "$cmd" >/dev/null 2>&1 ||
      die "$cmd is missing: install Debian's slurm-wlm and munge (make cluster-test does)"
  done
  # The folder is made here, in a folder the munge user can pass through (a
  # caller's temporary folder seldom is one).
  dir=$(mktemp -d "${VOREL_SLURM_ROOT:-/tmp}/vorel-slurm.XXXXXX")
  chmod 0755 "$dir"
  mkdir -p "$dir/log" "$dir/state" "$dir/spool"
  host=$(hostname -s)
  write_conf "$dir" "$host"
  write_sacct "$dir"
  start_munge "$dir"
  export SLURM_CONF="$dir/slurm.conf"
  env "$MARK=$dir" slurmctld -i ||
    fail "$dir" "slurmctld did not start" "$dir/log/slurmctld.log"
  env "$MARK=$dir" slurmd -N "$host" ||
    fail "$dir" "slurmd did not start" "$dir/log/slurmd.log"
  if [ -n "$owner" ]; then
    # The watcher carries the mark, so that stop ends it too; the stop it
    # runs does not, so as not to count itself among the marked.
    env "$MARK=$dir" setsid sh -c 'while kill -0 "$1" 2>/dev/null && [ -d "$2" ]; do sleep 1; done
      exec env -u "$4" "$3" stop "$2"' watcher "$owner" "$dir" "$0" "$MARK" \
      </dev/null >/dev/null 2>&1 &
  fi
  wait_idle "$dir" "$host" "${VOREL_SLURM_WAIT:-60}"
  echo "SLURM_CONF=$SLURM_CONF"
}

# Processes started for DIR, one "PID KIND" a line, found by their
# environment alone, so that they are found with DIR gone: the daemons, their
# job steps and the watcher carry the mark (KIND is munged or daemon); the
# jobs' own processes name DIR's slurm.conf and a job (KIND job).
marked() {
  dir=$1
  for env in /proc/[0-9]*/environ; do
    pid=${env#/proc/}
    pid=${pid%/environ}
    [ "$pid" = $$ ] && continue
    vars=$( { tr '\0' '\n' < "$env"; } 2>/dev/null) || continue
    if printf '%s\n' "$vars" | grep -qxF "$MARK=$dir"; then
      if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = munged ]; then
        echo "$pid munged"
      else
        echo "$pid daemon"
      fi
    elif printf '%s\n' "$vars" | grep -qxF "SLURM_CONF=$dir/slurm.conf" &&
         printf '%s\n' "$vars" | grep -q '^SLURM_JOB_ID='; then
      echo "$pid job"
    fi
  done
}

# The pids of marked() of the kinds named.
marked_of() {
  dir=$1
  shift
  kinds=" $* "
  marked "$dir" | while read -r pid kind; do
    case $kinds in *" $kind "*) echo "$pid" ;; esac
  done
}

# Sends TERM to the pids, then KILL to those still there after 10 seconds,
# and waits for them to go.
end_pids() {
  [ $# -gt 0 ] || return 0
  kill "$@" 2>/dev/null || true
  for round in $(seq 75); do
    alive=""
    for pid in "$@"; do kill -0 "$pid" 2>/dev/null && alive="$alive $pid"; done
    [ -z "$alive" ] && return 0
    # shellcheck disable=SC2086
    [ "$round" -ne 50 ] || kill -9 $alive 2>/dev/null || true
    sleep 0.2
  done
}

stop() {
  dir=$1
  # The daemons and the watcher first, so that nothing starts anew, then the
  # jobs they left, then munged, which they all needed.
  # shellcheck disable=SC2046
  end_pids $(marked_of "$dir" daemon)
  # shellcheck disable=SC2046
  end_pids $(marked_of "$dir" daemon job)
  # shellcheck disable=SC2046
  end_pids $(marked_of "$dir" daemon job munged)
  left=$(marked_of "$dir" daemon job munged | tr '\n' ' ')
  [ -z "$left" ] || die "processes of $dir outlived KILL: $left"
  rm -rf "$dir"
}

case "${1:-}" in
  start) [ $# -le 2 ] || die "usage: tools/slurm.sh start [OWNER_PID]"; start "${2:-}" ;;
  stop) [ $# -eq 2 ] || die "usage: tools/slurm.sh stop DIR"; stop "$2" ;;
  *) die "usage: tools/slurm.sh start [OWNER_PID] | stop DIR" ;;
esac
