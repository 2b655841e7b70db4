// worksheetgen: writes the students' worksheet and its answers into the
// guide's folder.
//   worksheetgen <guide-dir>
#include "tools/assetgen/worksheet.h"

#include <QFile>
#include <QTextStream>

namespace {

// Returns true only when the file opened, every byte was written and the flush succeeded; Truncate
// replaces an older page of the same name, and QFile closes the file when it goes out of scope.
bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        QTextStream(stderr) << "usage: worksheetgen <guide-dir>\n";
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // The && skips the answers page once the students' page fails, and either failure exits with
    // 1, a wrong argument count with 2.
    const bool written = Write(dir + QStringLiteral("/ficha-del-alumno.html"), WorksheetPage()) &&
                         Write(dir + QStringLiteral("/ficha-soluciones.html"), AnswersPage());
    if (!written) {
        QTextStream(stderr) << "worksheetgen: cannot write into " << dir << "\n";
        return 1;
    }
    return 0;
}
