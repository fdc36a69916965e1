#pragma once

#include "core/errorbudget.h"
#include "core/lightprofile.h"

#include <QObject>
#include <QRectF>
#include <QThreadPool>

#include <array>
#include <atomic>
#include <memory>
#include <optional>

/// Computes the error budget of the view's placement on a thread of its own, so that dragging
/// and typing never wait for it. A new question drops the one asked before: its draws stop at
/// the next one, and its answer is never delivered. The question asked last is not asked again.
class BudgetWorker : public QObject
{
    Q_OBJECT

public:
    explicit BudgetWorker(QObject *parent = nullptr);
    ~BudgetWorker() override;

    /// The budget of the detectors' scene rectangles at tolerance `sigma` for each centre
    /// coordinate and for the axis, under `light`. False, and nothing asked, when it is the
    /// question asked last, whose answer is then on its way or given.
    bool request(const std::array<QRectF, 4> &areas, const LightProfile &light, double sigma);
    /// Drops the question being worked on, if any, and forgets the last one.
    void drop();

Q_SIGNALS:
    /// The answer to the latest question, in the thread the worker lives in.
    void ready(const ErrorBudget::Result &result);

private:
    struct Question
    {
        std::array<QRectF, 4> areas;
        LightProfile light;
        double sigma;

        bool operator==(const Question &other) const
        {
            return areas == other.areas && light == other.light && sigma == other.sigma;
        }
    };

    QThreadPool pool;
    std::optional<Question> asked;
    std::shared_ptr<std::atomic<bool>> stop;
    quint64 latest = 0;
};
