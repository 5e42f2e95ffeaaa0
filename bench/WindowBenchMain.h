#pragma once
// The main of the benchmarks that draw windows: offscreen, with the Fusion
// style and one font, so that figures of two runs compare; the resources
// beside the program unless QOR_RESOURCES names others; passwords kept in
// memory only. AWithApp runs once the application object stands, before the
// benchmarks; AAtEnd while it still stands (windows that must go before it).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QStyleFactory>

#include <functional>

inline int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& AAtEnd = {},
                               const std::function<void()>& AWithApp = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QOR_RESOURCES"))
        qputenv("QOR_RESOURCES", (QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath() + "/resources").toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QOR_CREDENTIAL_STORE"))
        qputenv("QOR_CREDENTIAL_STORE", "memory");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));
    if (AWithApp)
        AWithApp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (AAtEnd)
        AAtEnd();
    return 0;
}
