#!/usr/bin/env bash
# Runs Debian's Firebird 3 server as a plain process on 127.0.0.1, for tests and benchmarks:
#
#   scripts/firebird-server.sh start DIR PORT   # prints nothing else once the server listens
#   scripts/firebird-server.sh stop DIR PORT
#
# DIR gets the server's own root: configuration, its own security database, lock and temporary
# folders, the log and the PID of the process it started. No system service is touched. SYSDBA's
# password is FIREBIRD_SYSDBA_PASSWORD when set, otherwise a new random one; it is kept in
# DIR/sysdba.password (owner-only) and never passed on a command line. `stop` ends exactly the
# process that `start` recorded.
#
# Exit codes: 0 done, 1 failed, 77 the server is not installed (scripts/install-deps.sh installs
# firebird3.0-server).
set -euo pipefail

usage() {
    echo "Kullanım: $0 start|stop KLASÖR PORT" >&2
    exit 1
}

[ $# -eq 3 ] || usage
action=$1
port=$3
case "$port" in '' | *[!0-9]*) usage ;; esac
mkdir -p "$2"
root=$(cd "$2" && pwd)
pidfile=$root/firebird.pid
server=/usr/sbin/firebird

running_pid() {
    # The recorded process, only while it is still our server on this root.
    [ -f "$pidfile" ] || return 1
    local pid
    pid=$(cat "$pidfile")
    case "$pid" in '' | *[!0-9]*) return 1 ;; esac
    [ -r "/proc/$pid/environ" ] || return 1
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$server" ] || return 1
    tr '\0' '\n' <"/proc/$pid/environ" | grep -qx "FIREBIRD=$root" || return 1
    echo "$pid"
}

listening() {
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null
}

start() {
    if [ ! -x "$server" ]; then
        echo "ATLANDI: Firebird sunucusu kurulu değil (firebird3.0-server; scripts/install-deps.sh kurar)" >&2
        exit 77
    fi
    if pid=$(running_pid); then
        echo "Sunucu zaten çalışıyor (PID $pid): $root" >&2
        exit 1
    fi
    if listening; then
        echo "Port $port kullanımda; başka bir port seçin." >&2
        exit 1
    fi
    local lib
    lib=$(dirname "$(readlink -f "$(ldconfig -p | awk '/libfbclient.so.2 /{print $NF; exit}')")")/firebird/3.0
    [ -d "$lib" ] || lib=$(ls -d /usr/lib/*/firebird/3.0 | head -n1)

    umask 077
    mkdir -p "$root/lock" "$root/tmp"
    for part in UDF intl lib plugins firebird.msg; do
        rm -rf "${root:?}/$part"
        cp -a "$lib/$part" "$root/"
    done
    cp /etc/firebird/3.0/plugins.conf "$root/plugins.conf"
    cp /etc/firebird/3.0/fbintl.conf "$root/intl/fbintl.conf" 2>/dev/null || true
    cp /var/lib/firebird/3.0/system/security3.fdb "$root/security3.fdb"

    cat >"$root/firebird.conf" <<EOF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $root/security3.fdb
UdfAccess = None
EOF
    # A second security.db line makes the server refuse every connection as misconfigured.
    cat >"$root/databases.conf" <<EOF
security.db = $root/security3.fdb
{
    RemoteAccess = false
}
EOF

    local password=${FIREBIRD_SYSDBA_PASSWORD:-}
    if [ -z "$password" ]; then
        password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=' | head -c 20)
    fi
    case "$password" in *"'"*)
        echo "Şifre tek tırnak içeremez." >&2
        exit 1
        ;;
    esac
    printf '%s\n' "$password" >"$root/sysdba.password"
    # Through the embedded engine, before the server runs; the password goes on standard input.
    printf "create or alter user SYSDBA password '%s';\ncommit;\n" "$password" |
        FIREBIRD=$root FIREBIRD_LOCK=$root/lock FIREBIRD_TMP=$root/tmp \
            isql-fb -q -user SYSDBA "$root/security3.fdb" >"$root/isql.log" 2>&1 || {
        echo "SYSDBA şifresi ayarlanamadı:" >&2
        cat "$root/isql.log" >&2
        exit 1
    }

    FIREBIRD=$root FIREBIRD_LOCK=$root/lock FIREBIRD_TMP=$root/tmp \
        setsid "$server" </dev/null >"$root/firebird.out" 2>&1 &
    local pid=$!
    echo "$pid" >"$pidfile"
    for _ in $(seq 100); do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "Firebird sunucusu başlamadı:" >&2
            cat "$root/firebird.out" "$root/firebird.log" 2>/dev/null >&2 || true
            rm -f "$pidfile"
            exit 1
        fi
        listening && return 0
        sleep 0.1
    done
    echo "Firebird sunucusu 10 saniyede port $port üzerinde dinlemeye başlamadı." >&2
    kill -KILL "$pid" 2>/dev/null || true
    rm -f "$pidfile"
    exit 1
}

stop() {
    local pid
    if ! pid=$(running_pid); then
        rm -f "$pidfile"
        return 0
    fi
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null || true
    rm -f "$pidfile"
}

case "$action" in
start) start ;;
stop) stop ;;
*) usage ;;
esac
