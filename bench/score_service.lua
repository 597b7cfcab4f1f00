-- score_service.lua -- wrk cycles through the game's score requests and counts every reply that is not a board
local threads = {}

function setup(thread)
  table.insert(threads, thread)
end

function init(args)
  paths = {}
  for line in io.lines(args[1]) do paths[#paths + 1] = line end
  -- Threads start at different players.
  next_path = math.random(#paths)
  not_a_board = 0
end

function request()
  next_path = next_path % #paths + 1
  return wrk.format("GET", paths[next_path])
end

function response(status, headers, body)
  if status ~= 200 or body:sub(1, 13) ~= "OnlineScores{" then not_a_board = not_a_board + 1 end
end

function done(summary, latency, requests)
  local refused = 0
  for _, thread in ipairs(threads) do refused = refused + thread:get("not_a_board") end
  local e = summary.errors
  local failed = e.connect + e.read + e.write + e.timeout + refused
  io.write(string.format("requests per second: %.0f\n", summary.requests / (summary.duration / 1e6)))
  io.write(string.format("requests: %d, failed requests: %d (connect %d, read %d, write %d, timeout %d, not a board %d)\n",
    summary.requests, failed, e.connect, e.read, e.write, e.timeout, refused))
  io.write(string.format("latency: mean %.2f ms, 99th percentile %.2f ms\n", latency.mean / 1000, latency:percentile(99) / 1000))
end
