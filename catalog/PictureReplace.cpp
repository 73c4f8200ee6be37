#include "PictureReplace.h"

#include "Errors.h"
#include "LineFile.h"

#include "platform/FileSystem.h"
#include "platform/Folders.h"

#include <fstream>
#include <iterator>

namespace catalog {

NewPicture ReadNewPicture(const std::string& source)
{
    NewPicture picture;
    // The header first: a file that is no JPEG is refused with libjpeg's own
    // word before its bytes are taken.
    picture.size = ReadPictureHeader(source);
    picture.aspectRatio = AspectRatioOf(picture.size);
    // Only a regular file: reading a pipe or a device could block or never end.
    const platform::FileIdentity identity = platform::IdentityOf(source);
    if (!platform::IsRegularFile(source) || !identity.exists || identity.size < 0 || static_cast<std::size_t>(identity.size) > kNewPictureBudget)
        throw EFOpenError(source);
    std::ifstream in(source, std::ios::binary);
    picture.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad() || picture.bytes.size() > kNewPictureBudget)
        throw EFOpenError(source);
    return picture;
}

void ReplacePicture(Catalog& catalog, int module, const NewPicture& picture)
{
    Module& target = catalog.At(module);
    const std::string& path = target.picture.path;
    if (!target.namesFiles)
        throw EFCreateError(path);
    // A catalog without pictures may have no "Pictures" folder yet.
    platform::CreateFolder(FolderOfPath(path), false);
    WriteFileBytes(path, picture.bytes);
    target.picture.state = LoadState::Whole;
    target.picture.reason.clear();
    target.picture.identity = platform::IdentityOf(path);
    target.pictureSize = picture.size;
    target.aspectRatio = picture.aspectRatio;
    for (const int other : catalog.Sharers(module)) {
        Module& sharer = catalog.At(other);
        sharer.picture = target.picture;
        sharer.pictureSize = target.pictureSize;
        sharer.aspectRatio = target.aspectRatio;
    }
}

} // namespace catalog
