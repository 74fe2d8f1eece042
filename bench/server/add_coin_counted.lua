-- SPDX-License-Identifier: MIT
-- POST users/add-coin like add_coin.lua, and print how many answers were 200: the coins the
-- server acknowledged, to compare with the balance afterwards.
wrk.method = "POST"
wrk.body = '{"coin":5}'
wrk.headers["Content-Type"] = "application/json; charset=UTF-8"
wrk.headers["Authorization"] = "Bearer " .. os.getenv("BENCH_TOKEN")

local threads = {}

function setup(thread)
  table.insert(threads, thread)
end

function init(args)
  acknowledged = 0
end

function response(status, headers, body)
  if status == 200 then
    acknowledged = acknowledged + 1
  end
end

function done(summary, latency, requests)
  local total = 0
  for _, thread in ipairs(threads) do
    total = total + thread:get("acknowledged")
  end
  io.write(string.format("acknowledged %d\n", total))
end
