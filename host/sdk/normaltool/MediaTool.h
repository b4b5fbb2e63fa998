// The scripts' album saves: of a file, of bytes through a temporary "Temp_Img" file, and of a
// video; the callback goes into the hub's photo or video slot first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/sdk/devicetool/DrToolEvent.h"

namespace DRNormalTool {

class MediaTool {
public:
    MediaTool() = delete;

    // Writes the bytes to "Temp_Img/qorn-<now>.jpg" (replacing a file of that name), saves it,
    // and when the result comes deletes the file, then hands the result on unchanged. File
    // errors throw engine::IoError.
    static void SaveImageWithBytes(const std::vector<uint8_t>& byteArr,
                                   DRToolCore::SavePhotoDelegate saveCallback);
    static void SavePhotoToAlbum(const std::string& photoPath,
                                 DRToolCore::SavePhotoDelegate saveCallback);
    static void SaveVideoToAlbum(const std::string& videoPath,
                                 DRToolCore::SaveVideoDelegate saveCallback);
    static void DelTempDir();
};

}  // namespace DRNormalTool
