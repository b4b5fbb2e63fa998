local base = { atk = 10, def = 4 }
skills = {}
for i = 1, 8 do
  skills[i] = { level = i, power = base.atk * i + 0.5, cost = function() return i * 2 end }
end
local total = 0
for _, s in pairs(skills) do total = total + s.power end
for k, v in ipairs(skills) do if v.level % 2 == 0 then total = total - 1 end end
skills.total = total
