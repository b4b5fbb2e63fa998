-- The demo's main script: runs once when the host starts the scripts.
print("demo main.lua: the scripts are running")

local frames = 0
UpdateBeat:Add(function()
    frames = frames + 1
    if frames == 10 then
        print("demo main.lua: ten frames since the scripts started")
    end
end)
