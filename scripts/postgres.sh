#!/usr/bin/env bash
# Starts a private PostgreSQL cluster for the tests on a unix socket in a private folder and prints
# the variables that point at it. Usage: eval "$(scripts/postgres.sh start DIR)"; scripts/postgres.sh stop DIR
set -euo pipefail
acao=${1:?start|stop}
dir=${2:?folder}
PORTA=${ZELTA_PG_PORT:-54329}
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)

como_dono() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

case "$acao" in
start)
    mkdir -p "$dir"
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres:postgres "$dir"
    fi
    chmod 755 "$dir"
    como_dono "$bin/initdb" -D "$dir/data" -U postgres --auth=trust --no-sync -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
    como_dono "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses='' -k $dir -p $PORTA -c timezone=UTC -c log_timezone=UTC -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
        start >/dev/null
    echo "export ZELTA_TEST_PG='postgresql:host=$dir port=$PORTA user=postgres dbname=postgres'"
    ;;
stop)
    if [ -f "$dir/data/postmaster.pid" ]; then
        como_dono "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
esac
