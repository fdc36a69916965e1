#include "python/messagetable.h"

#include <QCoreApplication>
#include <QTranslator>

#include <clocale>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace {
MessageTable::Messages lookUp(bool english)
{
    // Qt translates only through an application object. A process that has none, as a Python
    // interpreter has not, gets one for the look-up; Qt sets the C locale from the environment
    // when it makes one, which the interpreter and its other modules must not see.
    static int argc = 1;
    static char name[] = "kfaktor";
    static char *argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> application;
    if (english && !QCoreApplication::instance()) {
        const std::string locale = std::setlocale(LC_ALL, nullptr);
        application = std::make_unique<QCoreApplication>(argc, argv);
        std::setlocale(LC_ALL, locale.c_str());
    }
    QTranslator translator;
    if (english) {
        if (!translator.load(QStringLiteral(":/trans_en")))
            throw std::runtime_error("the English catalogue is missing");
        QCoreApplication::installTranslator(&translator);
    }
    MessageTable::Messages messages;
    for (int r = 0; r < Outcome::ReasonCount; ++r)
        messages[std::size_t(r)] = Outcome::message(Outcome::Reason(r)).toStdString();
    if (english)
        QCoreApplication::removeTranslator(&translator);
    return messages;
}
} // namespace

const MessageTable::Messages &MessageTable::of(bool english)
{
    static std::mutex mutex;
    static std::optional<Messages> tables[2];
    const std::lock_guard<std::mutex> lock(mutex);
    std::optional<Messages> &table = tables[english ? 1 : 0];
    if (!table)
        table = lookUp(english);
    return *table;
}
