-- Run by the host when the application quits after the script state was prepared.
print("demo destory.lua: the scripts are closing")
