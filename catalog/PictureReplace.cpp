#include "PictureReplace.h"

#include "Errors.h"
#include "LineFile.h"

#include "platform/FileSystem.h"
#include "platform/Folders.h"

namespace catalog {

NewPicture ReadNewPicture(const std::string& source)
{
    NewPicture picture;
    // One read, through the same wide-character path as every other reader,
    // and the header taken from those bytes: a second open could meet another
    // file, or none, and a failed read must never become an empty picture.
    picture.bytes = ReadFileBytes(source, kNewPictureBudget);
    picture.size = PictureHeaderOf(picture.bytes, source);
    picture.aspectRatio = AspectRatioOf(picture.size);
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
    // A link in "Pictures" may name another module's picture, whose cached
    // decode would go stale: the link gives way, what it named stays.
    WriteFileBytes(path, picture.bytes, Links::Replace);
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
