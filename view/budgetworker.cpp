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

bool BudgetWorker::request(const std::array<QRectF, 4> &areas, const LightProfile &light,
                           double sigma)
{
    const Question question{areas, light, sigma};
    if (asked == question)
        return false;
    drop();
    asked = question;
    stop = std::make_shared<std::atomic<bool>>(false);
    const quint64 number = latest;
    pool.start([this, areas, light, sigma, stop = stop, number] {
        ErrorBudget::Settings settings;
        settings.stop = stop.get();
        const ErrorBudget::Result result =
            ErrorBudget(areas, light, settings).compute(sigma, sigma);
        if (stop->load())
            return;
        // The destructor waits for this job, so the worker is still there to post to.
        QMetaObject::invokeMethod(
            this,
            [this, result, number] {
                if (number == latest)
                    Q_EMIT ready(result);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void BudgetWorker::drop()
{
    if (stop)
        stop->store(true);
    stop.reset();
    asked.reset();
    ++latest;
}
