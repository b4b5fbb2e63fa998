-- The demo's main script: runs once when the host starts the scripts.
print("demo main.lua: the scripts are running")

-- The login bundle through the resource manager, found where the path manager says.
local bundlePath = PathMgr.getAssetBundle("ui/login")
print("demo main.lua: bundle ui/login " ..
      (PathMgr.FileExists(bundlePath) and "found" or "missing") .. " at " .. bundlePath)
local resources = ResourceMgr.Inst
local bundle = resources:loadAssetBundleSync("ui/login")
local welcome = resources:LoadAssetSync(bundle, "welcome", engine.TextAsset, false, false)
print("demo main.lua: welcome text: " .. (welcome and (welcome.text:gsub("%s+$", "")) or "(none)"))

-- The bundles that start-up's update brings: the news bundle only the CDN has, and the
-- painting group's portrait, whose caption the CDN's copy finishes.
local function ShowText(bundleName, assetName)
    local path = PathMgr.getAssetBundle(bundleName)
    if not PathMgr.FileExists(path) then
        print("demo main.lua: bundle " .. bundleName .. " missing")
        return
    end
    local loaded = resources:loadAssetBundleSync(bundleName)
    local text = resources:LoadAssetSync(loaded, assetName, engine.TextAsset, false, false)
    print("demo main.lua: " .. bundleName .. " " .. assetName .. ": " ..
          (text and (text.text:gsub("%s+$", "")) or "(none)"))
end
ShowText("ui/news", "news")
ShowText("painting/portrait", "caption")

-- A timer set on the engine clock ends the demo a little after the tenth frame.
local timers = TimeUtil.NewEngineTimer()
local frames = 0
UpdateBeat:Add(function()
    frames = frames + 1
    timers:Schedule()
    if frames == 10 then
        print("demo main.lua: ten frames since the scripts started")
        timers:SetTimer("quit", 200, 0, System.Action(function()
            print("demo main.lua: quitting through the application")
            engine.Application.Quit()
        end))
    end
end)
