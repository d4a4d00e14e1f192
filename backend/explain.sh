#!/usr/bin/env bash
# Seeds a throwaway local backend with PLAYERS players (default 1,000,000) in 200 countries, each
# with one "GameScore" record, and prints the query plans of the score tables' queries in the
# form the server sends them to PostgreSQL (taken from the server's statement log). Everything
# runs in a temporary folder on loopback and is removed at the end.
#
#   backend/explain.sh [PLAYERS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
players="${1:-1000000}"
dir="$(mktemp -d /tmp/qs_explain_XXXXXX)"
trap 'bash "$root/scripts/backend.sh" stop --data-dir "$dir" >/dev/null 2>&1 || true; rm -rf "$dir"' EXIT

bash "$root/scripts/backend.sh" start --data-dir "$dir" >/dev/null
home="$dir/backend"
secret() { node -p "require('$home/secrets.json').$1"; }
port="$(sed -n 4p "$home/pg/data/postmaster.pid" | tr -d ' ')"
export PGPASSWORD
PGPASSWORD="$(secret dbPassword)"
sql() { psql -h 127.0.0.1 -p "$port" -U quayside -d quayside -v ON_ERROR_STOP=1 -q "$@"; }

echo "seeding $players players and their records"
sql <<SQL
INSERT INTO "_User" ("objectId", "createdAt", "updatedAt", "username", "nickname", "dockname", "country",
                     "isGirl", "_rperm", "_wperm")
SELECT 'u' || i, now(), now(), md5('device' || i), 'P' || i, 'Dock ' || (i % 97), 'Country' || (i % 200),
       i % 2 = 0, ARRAY['*', 'u' || i], ARRAY['u' || i]
FROM generate_series(1, $players) AS i;
INSERT INTO "GameScore" ("objectId", "createdAt", "updatedAt", "player", "score", "_rperm", "_wperm")
SELECT 's' || i, now(), now(), 'u' || i, floor(random() * 10000), ARRAY['u' || i, '*', 'role:player'], ARRAY['u' || i]
FROM generate_series(1, $players) AS i;
ANALYZE "_User";
ANALYZE "GameScore";
SQL

# The statements the server really sends for one world and one country table, with the users
# included: logged while a client asks for them.
sql -c "ALTER SYSTEM SET log_min_duration_statement = 0" -c "SELECT pg_reload_conf()" >/dev/null
url="$(node -p "require('$dir/online.json').serverURL")"
ask() {
  curl -fsS --cacert "$home/tls/ca.pem" -H "X-Parse-Application-Id: $(secret appId)" \
    -H "X-Parse-Client-Key: $(secret clientKey)" -G "$url/classes/GameScore" "$@" >/dev/null
}
ask --data-urlencode include=player --data-urlencode order=-score
ask --data-urlencode include=player --data-urlencode order=-score \
  --data-urlencode 'where={"player":{"$inQuery":{"where":{"country":"Country7"},"className":"_User"}}}'
ask --data-urlencode 'where={"player":{"__type":"Pointer","className":"_User","objectId":"u4242"}}' \
  --data-urlencode order=-score --data-urlencode limit=1
sleep 0.5
sql -c "ALTER SYSTEM RESET log_min_duration_statement" -c "SELECT pg_reload_conf()" >/dev/null

# One statement per log entry; keep the table queries, give each its own plan.
node -e '
  const text = require("fs").readFileSync(process.argv[1], "utf8");
  const found = [];
  for (const m of text.matchAll(/statement: (SELECT[\s\S]*?)(?=\n\S|\n*$)/g)) {
    const s = m[1].replace(/\s+/g, " ").trim();
    if (/FROM "(GameScore|_User)"/.test(s) && !found.includes(s)) found.push(s);
  }
  require("fs").writeFileSync(process.argv[2], found.map((s) => s + ";\n").join(""));
' "$home/pg/postgres.log" "$dir/statements.sql"

while IFS= read -r statement; do
  shown="$statement"
  [ "${#shown}" -gt 300 ] && shown="${shown:0:300}... (${#statement} characters)"
  echo
  echo "== $shown"
  sql -c "EXPLAIN (ANALYZE, BUFFERS, COSTS OFF) ${statement%;}"
done < "$dir/statements.sql"
