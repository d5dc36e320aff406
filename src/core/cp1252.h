#pragma once
// Windows-1252, the code page of text files from Windows machines in Western languages. The
// five codes it leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control
// characters U+0081 … U+009D, as Windows itself converts them, so every byte decodes and
// encodes back to itself. A table of our own, so the result does not depend on the codecs
// the Qt build carries.
#include <QByteArray>
#include <QString>

QString DecodeCp1252(const QByteArray& bytes);
// Characters the page has no code for become "?".
QByteArray EncodeCp1252(QStringView text);
