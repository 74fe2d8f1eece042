-- SPDX-License-Identifier: MIT
-- POST users/add-coin for many players: each request carries the next of the bearer tokens in
-- BENCH_TOKENS (separated by spaces), as a classroom of players answering at once would.
wrk.method = "POST"
wrk.body = '{"coin":5}'
wrk.headers["Content-Type"] = "application/json; charset=UTF-8"

local tokens = {}
for token in string.gmatch(os.getenv("BENCH_TOKENS"), "%S+") do
  table.insert(tokens, token)
end
local next_token = 0

function init(args)
  -- Threads start at different players.
  next_token = math.random(#tokens)
end

function request()
  next_token = next_token % #tokens + 1
  wrk.headers["Authorization"] = "Bearer " .. tokens[next_token]
  return wrk.format()
end
