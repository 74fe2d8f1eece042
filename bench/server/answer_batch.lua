-- SPDX-License-Identifier: MIT
-- POST quiz/answers with a batch of BENCH_BATCH (default 20) answers of the signed-in child whose
-- bearer token is BENCH_TOKEN (or of the next child of BENCH_TOKENS, separated by spaces, each
-- request), as the game sends its queue: every answer id new and, like the game's UUIDs of
-- version 7, starting with the time in milliseconds and random digits (then BENCH_RUN, the wrk
-- thread and a counter, which keep it unique), questions taken in turn from BENCH_QUESTIONS (the catalogue's keys, separated
-- by spaces), every other answer right, all answered now.
wrk.method = "POST"
wrk.path = "/quiz/answers"
wrk.headers["Content-Type"] = "application/json; charset=UTF-8"
local tokens = {}
for token in string.gmatch(os.getenv("BENCH_TOKENS") or os.getenv("BENCH_TOKEN"), "%S+") do
  table.insert(tokens, token)
end

local questions = {}
for key in string.gmatch(os.getenv("BENCH_QUESTIONS"), "%S+") do
  table.insert(questions, key)
end
local batch = tonumber(os.getenv("BENCH_BATCH") or "20")
local run = os.getenv("BENCH_RUN") or "run"

local next_thread = 0
function setup(thread)
  next_thread = next_thread + 1
  thread:set("thread_number", next_thread)
end

local next_token = 0
function init(args)
  math.randomseed(os.time() * 100 + thread_number)
  -- Threads start at different children.
  next_token = math.random(#tokens)
end

local sent = 0
function request()
  sent = sent + 1
  local now = os.time()
  local items = {}
  for i = 1, batch do
    local n = (sent - 1) * batch + i
    local milliseconds = now * 1000
    items[i] = string.format('{"id":"%08x-%04x-7%03x-%s-%d-%d","question":"%s","right":%s,"at":%d}',
                             math.floor(milliseconds / 65536), milliseconds % 65536, math.random(0, 0xfff),
                             run, thread_number, n, questions[n % #questions + 1],
                             (n % 2 == 0) and "true" or "false", now)
  end
  next_token = next_token % #tokens + 1
  wrk.headers["Authorization"] = "Bearer " .. tokens[next_token]
  return wrk.format(nil, nil, nil, '{"answers":[' .. table.concat(items, ",") .. ']}')
end
