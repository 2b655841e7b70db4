/*
 * Parses the argument list into a CommandLine before any window exists. --help and --version end
 * at once with their text in out. A bad option or a bad combination ends with kCommandLineError
 * and a reason in err. --preparar-arduino takes over the rest of the line. Otherwise the board and
 * record options are checked for repeats and clashes, and a --puerto device is probed, so that
 * only a parallel port, a serial port or a pseudo-terminal gets through.
 */
#include "app/start/command_line.h"

#include <QCommandLineParser>

namespace {

const char* const kHelp =
    "Uso: velanto [opciones]\n"
    "Controladora motor cc: maneja la placa de la controladora de motor en el puerto\n"
    "paralelo o por USB con un Arduino, y la simula en pantalla.\n"
    "\n"
    "Opciones:\n"
    "  --puerto DISPOSITIVO  usa la placa en DISPOSITIVO: un puerto paralelo\n"
    "                        (/dev/parport1) o un Arduino con StandardFirmata en un\n"
    "                        puerto serie USB (/dev/ttyACM0, /dev/ttyUSB0)\n"
    "  --placa-virtual       usa la placa virtual sin tocar ningún puerto\n"
    "  --cronograma          abre al empezar la ventana «Cronograma» de las señales\n"
    "  --registro ARCHIVO    registra las señales de toda la sesión en ARCHIVO, en\n"
    "                        formato VCD (GTKWave, PulseView): cada 30 s y al terminar;\n"
    "                        un archivo que ya existe solo se reemplaza si es un\n"
    "                        registro de velanto\n"
    "  --reemplazar          con --registro, reemplaza ARCHIVO aunque no sea un\n"
    "                        registro de velanto\n"
    "  --programa-alumno     ofrece la placa a los programas del alumno como un Arduino\n"
    "                        con StandardFirmata en $XDG_RUNTIME_DIR/velanto/placa\n"
    "                        (sin XDG_RUNTIME_DIR, en ~/.cache/velanto/placa)\n"
    "  --preparar-arduino [DISPOSITIVO]\n"
    "                        carga en el Arduino (un Uno o un Nano) el firmware de la\n"
    "                        controladora, «Velanto placa motor», con avrdude, y\n"
    "                        termina; sin DISPOSITIVO, en el único Arduino conectado\n"
    "  -h, --help            muestra esta ayuda y termina\n"
    "  -v, --version         muestra la versión y termina\n"
    "\n"
    "Sin opciones usa la placa del archivo ~/.config/velanto/velanto.conf o, si el\n"
    "usuario no lo tiene, la del archivo del ordenador /etc/xdg/velanto/velanto.conf\n"
    "(clave «puerto»: un dispositivo o «virtual»); si no hay ninguno, el puerto\n"
    "paralelo /dev/parport0, o el único Arduino conectado, o la placa virtual.\n";

CommandLine Refuse(const QString& reason)
{
    CommandLine line;
    line.exit = true;
    line.exitCode = kCommandLineError;
    line.err =
        QStringLiteral("velanto: %1\nPruebe «velanto --help» para ver las opciones.\n").arg(reason);
    return line;
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments, const DeviceProbe& probe)
{
    QCommandLineParser parser;
    // With this mode, -puerto reads as --puerto, while -h and -v still match their one-letter
    // names.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption port(QStringLiteral("puerto"), QString(),
                                  QStringLiteral("DISPOSITIVO"));
    const QCommandLineOption virtualBoard(QStringLiteral("placa-virtual"));
    const QCommandLineOption cronograma(QStringLiteral("cronograma"));
    const QCommandLineOption student(QStringLiteral("programa-alumno"));
    const QCommandLineOption record(QStringLiteral("registro"), QString(),
                                    QStringLiteral("ARCHIVO"));
    const QCommandLineOption replace(QStringLiteral("reemplazar"));
    // Takes no value of its own; its optional device comes from the positional arguments.
    const QCommandLineOption prepare(QStringLiteral("preparar-arduino"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({port, virtualBoard, help, version});
    parser.addOptions({cronograma, record, replace, student, prepare});

    // When the parse fails, an argument list ending in «-registro» is taken as --registro missing
    // its file. Otherwise the first unknown option is named, with one dash if its name is one
    // letter and two if longer (x gives «-x», foo gives «--foo»). Any failure left over is
    // reported as --puerto missing its device.
    if (!parser.parse(arguments)) {
        if (!arguments.isEmpty() && arguments.back().endsWith(QStringLiteral("-registro"))) {
            return Refuse(QStringLiteral("falta el archivo tras «--registro»."));
        }
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString& name = unknown.front();
            return Refuse(
                QStringLiteral("opción desconocida «%1%2».")
                    .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
        }
        return Refuse(QStringLiteral("falta el dispositivo tras «--puerto»."));
    }
    CommandLine line;
    // Help wins over version, and both win over every later check, such as a clash of --puerto
    // with --placa-virtual.
    if (parser.isSet(help)) {
        line.exit = true;
        line.out = QString::fromUtf8(kHelp);
        return line;
    }
    if (parser.isSet(version)) {
        line.exit = true;
        line.out = QStringLiteral("velanto %1\n").arg(QStringLiteral(VELANTO_VERSION));
        return line;
    }
    if (parser.isSet(prepare)) {
        // Its device, when given, is the one argument that follows.
        const QStringList rest = parser.positionalArguments();
        // Only one device may follow, and no board or record option is read on this path.
        if (rest.size() > 1) {
            return Refuse(QStringLiteral("argumento inesperado «%1».").arg(rest[1]));
        }
        line.prepareArduino = true;
        if (!rest.isEmpty()) line.prepareDevice = rest.front();
        return line;
    }
    // Outside --preparar-arduino, any positional argument is refused, and the first one is named.
    if (!parser.positionalArguments().isEmpty()) {
        return Refuse(
            QStringLiteral("argumento inesperado «%1».").arg(parser.positionalArguments().front()));
    }
    // values() lists each occurrence, so a second --puerto is refused even when it names the same
    // device.
    if (parser.values(port).size() > 1) {
        return Refuse(QStringLiteral("«--puerto» se da una sola vez."));
    }
    if (parser.isSet(port) && parser.isSet(virtualBoard)) {
        return Refuse(QStringLiteral("«--puerto» y «--placa-virtual» no van juntas."));
    }
    line.virtualBoard = parser.isSet(virtualBoard);
    line.cronograma = parser.isSet(cronograma);
    line.studentPrograms = parser.isSet(student);
    if (parser.isSet(record)) {
        if (parser.values(record).size() > 1) {
            return Refuse(QStringLiteral("«--registro» se da una sola vez."));
        }
        line.recordFile = parser.value(record);
        // An empty file name is refused with the same message as a missing one.
        if (line.recordFile.isEmpty()) {
            return Refuse(QStringLiteral("falta el archivo tras «--registro»."));
        }
    }
    if (parser.isSet(replace)) {
        // --reemplazar alone is refused, since it only qualifies the record file.
        if (!parser.isSet(record)) {
            return Refuse(QStringLiteral("«--reemplazar» va con «--registro ARCHIVO»."));
        }
        line.replaceAnyFile = true;
    }
    if (parser.isSet(port)) {
        line.device = parser.value(port);
        // The probe runs only for a device given here; a missing device or one of another kind is
        // refused with advice for that case.
        line.deviceKind = probe(line.device);
        switch (line.deviceKind) {
        case DeviceKind::ParallelPort:
        case DeviceKind::Serial:
        case DeviceKind::PseudoTerminal: break;
        case DeviceKind::Missing:
            return Refuse(QStringLiteral("%1 no existe. Si es un puerto paralelo, cargue el "
                                         "módulo «ppdev» (sudo modprobe ppdev); si es un "
                                         "Arduino, compruebe que está conectado al USB.")
                              .arg(line.device));
        case DeviceKind::Other:
            return Refuse(QStringLiteral("%1 no es un puerto paralelo (un dispositivo "
                                         "/dev/parportN del módulo «ppdev») ni un puerto serie "
                                         "(/dev/ttyACM0, /dev/ttyUSB0).")
                              .arg(line.device));
        }
    }
    return line;
}
