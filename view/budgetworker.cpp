#include "view/budgetworker.h"

BudgetWorker::BudgetWorker(QObject *parent) : QObject(parent)
{
    // One thread: the other core stays with the user interface.
    pool.setMaxThreadCount(1);
}

BudgetWorker::~BudgetWorker()
{
    drop();
    pool.waitForDone();
}

void BudgetWorker::request(const std::array<QRectF, 4> &areas, const LightProfile &light,
                           double sigma)
{
    drop();
    stop = std::make_shared<std::atomic<bool>>(false);
    const quint64 question = latest;
    pool.start([this, areas, light, sigma, stop = stop, question] {
        ErrorBudget::Settings settings;
        settings.stop = stop.get();
        const ErrorBudget::Result result =
            ErrorBudget(areas, light, settings).compute(sigma, sigma);
        if (stop->load())
            return;
        // The destructor waits for this job, so the worker is still there to post to.
        QMetaObject::invokeMethod(
            this,
            [this, result, question] {
                if (question == latest)
                    Q_EMIT ready(result);
            },
            Qt::QueuedConnection);
    });
}

void BudgetWorker::drop()
{
    if (stop)
        stop->store(true);
    stop.reset();
    ++latest;
}
