shipdata = {
  [101] = { name = "scout", hp = 120, speed = 1.5, tags = { "light", "fast" } },
  [102] = { name = "frigate", hp = 480, speed = 0.9, tags = { "medium" } },
  [103] = { name = "carrier", hp = -1, speed = -0.25, cost = -123456 },
}
