#pragma once
// BMP pictures on disk: reading one into a picture and writing a 24-bit one.
// The bytes themselves are the BMP codec's (formats/bmp.h).
#include <QImage>
#include <QString>

namespace roz {

// Reads an uncompressed 24- or 32-bit BMP file. A 32-bit picture (the frame
// pictures of the intake) is read straight into the picture's memory, without
// a copy of the file in between, and into *out's own memory when *out is a
// 32-bit picture of that size that shares it with no other picture. Only a
// regular file is opened (a named pipe or a folder of that name is refused at
// once). False on anything else (*out then perhaps without its picture), with
// the reason alone (the caller names the file): the system's words when the
// file cannot be opened or read.
bool loadBmp(const QString& path, QImage* out, QString* error = nullptr);
// "Cannot read <name> (<why>)": a picture of the frame folder that a load or
// a re-order could not read, with loadBmp's reason.
QString pictureReadFailureText(const QString& name, const QString& why);
// The reason for a name from Anim.inf that would lead out of the frame
// folder.
inline constexpr char kNotAFolderFileName[] = "not a file name inside the frame folder";

// Writes the picture as a 24-bit BMP through a temporary file beside the
// target, renamed when complete (writeFileAtomically).
bool saveBmp24(const QImage& image, const QString& path, QString* error = nullptr);

}  // namespace roz
