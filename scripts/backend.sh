#!/usr/bin/env bash
# Runs the game's own online backend on this machine: a private PostgreSQL 15 cluster and the
# backend server (backend/) over HTTPS with a locally made certificate authority.
#
#   scripts/backend.sh start  [--data-dir DIR] [--test-faults]
#   scripts/backend.sh stop   [--data-dir DIR]
#   scripts/backend.sh status [--data-dir DIR]
#
# DIR is the game's data folder (default: $XDG_DATA_HOME/quayside, else ~/.local/share/quayside).
# Everything lives in DIR/backend/ (secrets 0600, never in the repository); `start` writes
# DIR/online.json (serverURL, applicationId, clientKey, caFile), which points the game, or any
# HTTPS client, at this server:
#   curl --cacert "$(jq -r .caFile online.json)" -H "X-Parse-Application-Id: ..." .../health
# Both services listen on 127.0.0.1 only, on free ports. Run as root, PostgreSQL runs as the
# unprivileged system user quayside-db. The first start installs what is missing (Debian
# packages through setup.sh, the server's npm packages from the committed lock file).
# --test-faults turns on the fault switch the online tests use (backend/faults.js).
set -euo pipefail
umask 077

root="$(cd "$(dirname "$0")/.." && pwd)"
backend_src="$root/backend"

die() { echo "backend: $*" >&2; exit 1; }

command="${1:-}"
[ -n "$command" ] && shift || true
data_dir=""
test_faults=false
while [ $# -gt 0 ]; do
  case "$1" in
    --data-dir) [ $# -ge 2 ] || die "--data-dir needs a folder"; data_dir="$2"; shift 2 ;;
    --test-faults) test_faults=true; shift ;;
    *) die "unknown option $1 (start|stop|status [--data-dir DIR] [--test-faults])" ;;
  esac
done
if [ -z "$data_dir" ]; then
  data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/quayside"
fi
mkdir -p "$data_dir"
data_dir="$(cd "$data_dir" && pwd)"
home="$data_dir/backend"
pg_data="$home/pg/data"
pg_log="$home/pg/postgres.log"
secrets="$home/secrets.json"
state="$home/server.json"
server_config="$home/server-config.json"
server_log="$home/server.log"
tls="$home/tls"

pg_user=""
as_pg() { if [ -n "$pg_user" ]; then runuser -u "$pg_user" -- "$@"; else "$@"; fi; }
if [ "$(id -u)" -eq 0 ]; then pg_user="quayside-db"; fi

pg_bin() {
  for dir in /usr/lib/postgresql/15/bin; do
    [ -x "$dir/$1" ] && { echo "$dir/$1"; return 0; }
  done
  command -v "$1" 2>/dev/null || return 1
}

json_get() {  # json_get FILE KEY
  node -e 'const v = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"))[process.argv[2]];
    if (v === undefined) process.exit(1); console.log(v)' "$1" "$2"
}

free_port() {
  node -e 'const s = require("net").createServer(); s.listen(0, "127.0.0.1", () => { console.log(s.address().port); s.close(); })'
}

install_prerequisites() {
  if ! pg_bin initdb >/dev/null || ! command -v node >/dev/null || ! command -v openssl >/dev/null; then
    bash "$root/scripts/setup.sh"
  fi
  command -v npm >/dev/null || die "npm is missing (it comes with Node.js 20)"
  # npm ci from the lock file once per lock file; one install at a time when tests start
  # several servers together.
  local want
  want="$(sha256sum "$backend_src/package-lock.json" | cut -d' ' -f1)"
  local stamp="$backend_src/node_modules/.quayside-lock"
  if [ "$(cat "$stamp" 2>/dev/null || true)" != "$want" ]; then
    (
      flock 9
      if [ "$(cat "$stamp" 2>/dev/null || true)" != "$want" ]; then
        echo "backend: installing the server's packages (npm ci)"
        (cd "$backend_src" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
        echo "$want" > "$stamp"
      fi
    ) 9> "$backend_src/.install.lock"
  fi
}

make_pg_user() {
  [ -n "$pg_user" ] || return 0
  if ! id -u "$pg_user" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$pg_user"
  fi
  # PostgreSQL, running as that user, must reach its folder: let it through (not list) every
  # folder above it.
  local dir="$home"
  while [ "$dir" != "/" ]; do
    if [ -z "$(find "$dir" -maxdepth 0 -perm -o+x)" ]; then
      chmod o+x "$dir"
    fi
    dir="$(dirname "$dir")"
  done
}

make_secrets() {
  [ -f "$secrets" ] && return 0
  local temp="$secrets.tmp"
  # 42 and 32 characters, the sizes the game's settings expect; the rest long and random.
  printf '{"appId":"%s","clientKey":"%s","masterKey":"%s","dbPassword":"%s"}\n' \
    "$(openssl rand -hex 21)" "$(openssl rand -hex 16)" "$(openssl rand -hex 32)" "$(openssl rand -hex 24)" > "$temp"
  mv "$temp" "$secrets"
}

make_certificates() {
  [ -f "$tls/server.pem" ] && [ -f "$tls/ca.pem" ] && return 0
  mkdir -p "$tls"
  local work
  work="$(mktemp -d "$tls/make.XXXXXX")"
  openssl req -x509 -newkey rsa:2048 -nodes -days 825 -subj "/CN=Quayside local backend CA" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null
  openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null
  printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > "$work/ext.cnf"
  openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" -CAcreateserial \
    -days 825 -extfile "$work/ext.cnf" -out "$work/server.pem" 2>/dev/null
  mv "$work/server.key" "$tls/server.key"
  mv "$work/server.pem" "$tls/server.pem"
  # The CA certificate is public (clients trust it); its key is thrown away, so nothing can
  # sign another certificate in its name.
  chmod 644 "$work/ca.pem"
  mv "$work/ca.pem" "$tls/ca.pem"
  rm -rf "$work"
  chmod 755 "$tls"
}

make_cluster() {
  [ -f "$pg_data/PG_VERSION" ] && return 0
  local initdb
  initdb="$(pg_bin initdb)" || die "PostgreSQL 15 is missing (apt-get install postgresql-15)"
  rm -rf "$home/pg"
  mkdir -p "$home/pg"
  local pwfile="$home/pg/pwfile"
  json_get "$secrets" dbPassword > "$pwfile"
  if [ -n "$pg_user" ]; then chown -R "$pg_user" "$home/pg"; fi
  as_pg "$initdb" -D "$pg_data" -U quayside --pwfile="$pwfile" --auth=scram-sha-256 -E UTF8 \
    --locale=C.UTF-8 >"$home/pg/initdb.log" 2>&1 || { cat "$home/pg/initdb.log" >&2; die "initdb failed"; }
  rm -f "$pwfile"
}

pg_running() {
  local pg_ctl
  pg_ctl="$(pg_bin pg_ctl)" || return 1
  [ -f "$pg_data/PG_VERSION" ] && as_pg "$pg_ctl" -D "$pg_data" status >/dev/null 2>&1
}

pg_port() { sed -n 4p "$pg_data/postmaster.pid" 2>/dev/null | tr -d ' '; }

start_postgres() {
  if pg_running; then return 0; fi
  local pg_ctl
  pg_ctl="$(pg_bin pg_ctl)"
  local tries port
  for tries in 1 2 3 4 5; do
    port="$(free_port)"
    # TCP on loopback only; no Unix socket, so no folder outside ours is touched.
    if as_pg "$pg_ctl" -D "$pg_data" -l "$pg_log" -w -t 60 \
        -o "-p $port -c listen_addresses=127.0.0.1 -c unix_socket_directories=''" start >/dev/null; then
      break
    fi
    port=""
    sleep 0.2
  done
  [ -n "$port" ] || { tail -n 20 "$pg_log" >&2 || true; die "PostgreSQL did not start"; }
  local psql
  psql="$(pg_bin psql)"
  PGPASSWORD="$(json_get "$secrets" dbPassword)" "$psql" -h 127.0.0.1 -p "$port" -U quayside -d postgres -Atq \
    -c "SELECT 1 FROM pg_database WHERE datname = 'quayside'" | grep -q 1 ||
    PGPASSWORD="$(json_get "$secrets" dbPassword)" "$psql" -h 127.0.0.1 -p "$port" -U quayside -d postgres -q \
      -c "CREATE DATABASE quayside" >/dev/null
}

server_pid() {
  [ -f "$state" ] || return 1
  local pid
  pid="$(json_get "$state" pid 2>/dev/null)" || return 1
  # Only our own node process counts: a PID that was reused by another program does not.
  [ -r "/proc/$pid/cmdline" ] && tr '\0' ' ' < "/proc/$pid/cmdline" | grep -q "$backend_src/server.js" || return 1
  echo "$pid"
}

start_server() {
  server_pid >/dev/null && return 0
  rm -f "$state"
  local port
  port="$(pg_port)"
  mkdir -p "$home/logs"
  node -e '
    const fs = require("fs");
    const [secrets, out, pgPort, home, state, faults, lastPort] = process.argv.slice(1);
    const s = JSON.parse(fs.readFileSync(secrets, "utf8"));
    const config = {
      appId: s.appId, clientKey: s.clientKey, masterKey: s.masterKey,
      databaseURI: `postgres://quayside:${s.dbPassword}@127.0.0.1:${pgPort}/quayside`,
      host: "127.0.0.1", port: Number(lastPort) || 0,
      tlsKey: `${home}/tls/server.key`, tlsCert: `${home}/tls/server.pem`,
      logsFolder: `${home}/logs`, stateFile: state, testFaults: faults === "true" };
    fs.writeFileSync(out + ".tmp", JSON.stringify(config), { mode: 0o600 });
    fs.renameSync(out + ".tmp", out);' "$secrets" "$server_config" "$port" "$home" "$state" "$test_faults" \
    "$(cat "$home/server.port" 2>/dev/null || echo 0)"
  (cd "$backend_src" && QS_BACKEND_CONFIG="$server_config" exec node "$backend_src/server.js" >>"$server_log" 2>&1 </dev/null) &
  local waited=0
  while [ ! -f "$state" ]; do
    if ! kill -0 $! 2>/dev/null; then tail -n 20 "$server_log" >&2; die "the server did not start"; fi
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -lt 900 ] || die "the server did not start within 90 s"
  done
  # The same port next time when it is free, so online.json (and a session the game keeps for
  # this server) stays valid across restarts.
  json_get "$state" port > "$home/server.port"
}

write_online_json() {
  local port
  port="$(json_get "$state" port)"
  node -e '
    const fs = require("fs");
    const [secrets, out, port, ca] = process.argv.slice(1);
    const s = JSON.parse(fs.readFileSync(secrets, "utf8"));
    const online = { serverURL: `https://127.0.0.1:${port}/parse`, applicationId: s.appId,
      clientKey: s.clientKey, caFile: ca };
    fs.writeFileSync(out + ".tmp", JSON.stringify(online, null, 2) + "\n", { mode: 0o600 });
    fs.renameSync(out + ".tmp", out);' "$secrets" "$data_dir/online.json" "$port" "$tls/ca.pem"
}

check_health() {
  local port app
  port="$(json_get "$state" port)"
  app="$(json_get "$secrets" appId)"
  curl -fsS --max-time 10 --cacert "$tls/ca.pem" -H "X-Parse-Application-Id: $app" \
    "https://127.0.0.1:$port/parse/health" >/dev/null
}

stop_all() {
  local pid
  if pid="$(server_pid)"; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -f "$state"
  if pg_running; then
    as_pg "$(pg_bin pg_ctl)" -D "$pg_data" -m fast -w stop >/dev/null
  fi
}

case "$command" in
  start)
    install_prerequisites
    mkdir -p "$home"
    chmod 700 "$home"
    make_pg_user
    make_secrets
    make_certificates
    make_cluster
    start_postgres
    start_server
    check_health || die "the server does not answer; see $server_log"
    write_online_json
    echo "backend: running at $(json_get "$data_dir/online.json" serverURL) (data in $home)"
    echo "backend: settings for clients in $data_dir/online.json"
    ;;
  stop)
    stop_all
    echo "backend: stopped"
    ;;
  status)
    if pid="$(server_pid)" && pg_running; then
      echo "backend: running (server pid $pid, port $(json_get "$state" port); PostgreSQL port $(pg_port))"
    else
      echo "backend: not running"
      exit 3
    fi
    ;;
  *)
    sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
