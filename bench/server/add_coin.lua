-- SPDX-License-Identifier: MIT
-- POST users/add-coin with the bearer token from the BENCH_TOKEN environment variable.
wrk.method = "POST"
wrk.body = '{"coin":5}'
wrk.headers["Content-Type"] = "application/json; charset=UTF-8"
wrk.headers["Authorization"] = "Bearer " .. os.getenv("BENCH_TOKEN")
