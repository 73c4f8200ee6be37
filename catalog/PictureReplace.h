// Giving a module a new picture: a JPEG file from anywhere becomes the
// module's picture file, written like every other file the catalog writes.
#pragma once

#include "Catalog.h"
#include "Picture.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace catalog {

// A JPEG file read and checked, ready to become a module's picture.
struct NewPicture {
    std::string bytes;
    PictureSize size;
    std::int32_t aspectRatio = 0;
};

// The largest picture file taken: far beyond any photograph of a module, so
// only a file that is no picture at all is refused by it.
inline constexpr std::size_t kNewPictureBudget = 256u << 20;

// Reads the file at source once (ReadFileBytes: a regular file only, within
// kNewPictureBudget) and checks those bytes as start-up checks a picture:
// throws EFOpenError when it cannot be read, EFOpenRefused when it is no
// regular file or over kNewPictureBudget,
// EJPEG("JPEG error #<code>") with libjpeg's message code when it is no JPEG,
// EZeroDivide for an empty file.
NewPicture ReadNewPicture(const std::string& source);

// Writes picture to the module's picture path (its "Pictures" folder made when
// missing) with WriteFileBytes, as saving writes every file, except that a
// symbolic link there is itself replaced, never what it names; then updates the
// module: picture read whole, its size, aspect ratio and identity. Throws
// EFCreateError("Cannot create file <path>") for a name that forms no path,
// else WriteFileBytes's errors; the module is unchanged then.
void ReplacePicture(Catalog& catalog, int module, const NewPicture& picture);

} // namespace catalog
