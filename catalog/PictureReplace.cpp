#include "PictureReplace.h"

#include "Errors.h"

#include "platform/FileSystem.h"
#include "platform/Folders.h"

namespace catalog {

NewPicture ReadNewPicture(const std::string& source)
{
    NewPicture picture;
    // The header first: a file that is no JPEG is refused with libjpeg's own
    // word before its bytes are taken.
    picture.size = ReadPictureHeader(source);
    picture.aspectRatio = AspectRatioOf(picture.size);
    if (!platform::ReadWholeFile(source, picture.bytes))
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
    switch (platform::ReplaceFile(path, picture.bytes)) {
    case platform::ReplaceResult::Ok:
        break;
    case platform::ReplaceResult::CannotCreate:
        throw EFCreateError(path);
    case platform::ReplaceResult::WriteFailed:
        throw EWriteError();
    }
    target.picture.state = LoadState::Whole;
    target.picture.reason.clear();
    target.picture.identity = platform::IdentityOf(path);
    target.pictureSize = picture.size;
    target.aspectRatio = picture.aspectRatio;
}

} // namespace catalog
