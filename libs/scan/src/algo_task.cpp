// The colorization and matching task: one worker thread, owned and joined by the task, hands
// its results to the caller through a bounded queue.
#include "colour_patch.hpp"
#include "in_order.hpp"
#include "panorama_load.hpp"
#include "scan_registration.hpp"

#include <KespAlgo/task.hpp>
#include <sornbase/sorn_exception.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <iostream>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace KespAlgo {

using kespalgo::Rotation;
using kespalgo::Vec3;
using sornbase::SornException;

namespace {

// Results waiting for the caller; the worker pauses while this many wait. The caller only
// hands them on to the writer, so a short queue keeps it busy; each result holds a patch's
// colours.
constexpr size_t kMaxQueued = 8;
// Patches a thread colours ahead of the one handed on: two keep every processor busy, more
// only hold colours in memory.
constexpr size_t kColouredAheadPerThread = 2;
constexpr auto kWaitForData = std::chrono::milliseconds(2);

struct Job {
    ColorizationParams params;
    uint64_t options = 0;
    bool verbose = false;
    double coarsening = 1;
    std::vector<ScanData> scans;
    std::optional<Rotation> manualRotation; // for the first scan
    kespalgo::ImageSize imageSize;          // from the image's header
};

const ColorizationParams &CheckedParams(const InputData &input) {
    if (input.algos.empty())
        throw SornException("no algorithm was added to the task");
    const auto *params = dynamic_cast<const ColorizationParams *>(input.algos.front().get());
    if (!params)
        throw SornException("the task runs colorization parameters only");
    if (params->mode != ColorizationParams::kModeColorize &&
        params->mode != ColorizationParams::kModeMatch)
        throw SornException("unknown algorithm mode " + std::to_string(params->mode));
    return *params;
}

// The rotation the manual matches fix between the first scan and the image.
std::optional<Rotation> ManualRotation(const ColorizationParams &params,
                                       const sornio::KespScanReader *reader,
                                       const kespalgo::ImageSize &image) {
    if (params.scanPoints.empty() || params.scanPoints.size() != params.imagePoints.size() ||
        !reader)
        return std::nullopt;
    sornio::ScanProperties properties;
    reader->GetScanInformation(properties);
    const sornbase::GridTopology &grid = properties.grid;
    std::vector<Vec3> scan, seen;
    for (size_t k = 0; k < params.scanPoints.size(); ++k) {
        const MatchPoint &s = params.scanPoints[k], &i = params.imagePoints[k];
        if (s.first < 0 || s.first >= grid.firstCount || s.second < 0 ||
            s.second >= grid.secondCount)
            throw SornException("manual match " + std::to_string(k + 1) +
                                " names a point outside the scan grid");
        if (i.first < 0 || i.first >= image.width || i.second < 0 || i.second >= image.height)
            throw SornException("manual match " + std::to_string(k + 1) +
                                " names a pixel outside the image");
        scan.push_back(kespalgo::DirectionOf(
            grid.firstStart - static_cast<double>(s.first) * grid.firstStep,
            grid.secondStart + static_cast<double>(s.second) * grid.secondStep));
        seen.push_back(
            kespalgo::DirectionAt(i.first + 0.5, i.second + 0.5, image.width, image.height));
    }
    Rotation rotation;
    if (!kespalgo::SolveRotation(scan, seen, rotation))
        throw SornException("the manual matches do not fix a rotation");
    return rotation;
}

Job MakeJob(const InputData &input) {
    Job job;
    job.params = CheckedParams(input);
    job.options = input.options;
    job.verbose = input.IsVerbose();
    job.coarsening = input.parameter;
    job.scans = input.scans;
    for (const ScanData &scan : job.scans)
        if (!scan.reader)
            throw SornException("a scan without a reader was added to the task");
    job.imageSize = kespalgo::ReadJpegSize(job.params.imagePath);
    job.manualRotation = ManualRotation(
        job.params, job.scans.empty() ? nullptr : job.scans.front().reader, job.imageSize);
    return job;
}

} // namespace

class TaskState {
public:
    explicit TaskState(const InputData &input) : job_(MakeJob(input)) {
        for (const ScanData &scan : job_.scans)
            userData_.push_back(scan.userData);
        worker_ = std::jthread([this](std::stop_token stop) { Run(stop); });
    }

    ~TaskState() {
        worker_.request_stop();
        queueChanged_.notify_all();
    }

    float Progress() const { return progress_.load(); }

    bool IsWaitingData() {
        std::unique_lock lock(queueMutex_);
        queueChanged_.wait_for(lock, kWaitForData, [&] { return !queue_.empty() || workDone_; });
        return queue_.empty() && !workDone_;
    }

    OutputData *Pop() {
        std::lock_guard lock(queueMutex_);
        if (queue_.empty())
            return nullptr;
        OutputData *data = queue_.front().release();
        queue_.pop_front();
        queueChanged_.notify_all();
        return data;
    }

    bool IsDone() const {
        std::lock_guard lock(queueMutex_);
        return workDone_ && queue_.empty();
    }

    std::vector<void *> userData_; // the caller's thread only

private:
    void Run(std::stop_token stop) {
        try {
            Work(stop);
        } catch (const std::exception &e) {
            if (job_.verbose)
                std::cout << "colorization task failed: " << e.what() << std::endl;
        }
        SetProgress(100);
        std::lock_guard lock(queueMutex_);
        workDone_ = true;
        queueChanged_.notify_all();
    }

    void Work(std::stop_token stop) {
        const bool colorize = job_.params.mode == ColorizationParams::kModeColorize;
        const double perScan = 95.0 / std::max<size_t>(1, job_.scans.size());
        const double registrationShare = colorize ? 0.5 : 1.0;
        // The image is decoded beside the reading of the first scan's panorama.
        kespalgo::PanoramaLoad image(job_.params.imagePath, kespalgo::kFinestSearchWidth);
        SetProgress(5);
        // The failure is shown once, where the image is first needed.
        bool failureShown = false;
        auto shown = [&](auto *decoded) {
            if (!decoded && job_.verbose && !failureShown) {
                std::cout << image.Failure() << std::endl;
                failureShown = true;
            }
            return decoded;
        };
        auto levels = [&] { return shown(image.Levels()); };
        auto stopRequested = [&] { return stop.stop_requested(); };

        for (size_t s = 0; s < job_.scans.size() && !stop.stop_requested(); ++s) {
            const ScanData &scan = job_.scans[s];
            const double base = 5 + perScan * static_cast<double>(s);
            kespalgo::Registration registration;
            kespalgo::RegistrationRequest request;
            if (s == 0)
                request.start = job_.manualRotation;
            request.useStartAsGiven = job_.params.manual != 0;
            request.coarsening = job_.coarsening;
            try {
                registration = kespalgo::RegisterScan(
                    *scan.reader, job_.imageSize, levels, request, stopRequested,
                    [&](double share) { SetProgress(base + perScan * registrationShare * share); });
            } catch (const std::exception &e) {
                // A scan that cannot be read through is not registered; its patches are
                // still handed back.
                registration = {};
                if (job_.verbose)
                    std::cout << e.what() << std::endl;
            }
            if (job_.options & kOptionMatchScores) {
                auto scores = std::make_unique<ColorizationData>();
                scores->userData = scan.userData;
                scores->scores = registration.scores;
                Push(std::move(scores), stop);
            }
            // The search's image levels serve no later scan: the colouring's memory peak
            // need not hold them.
            if (s + 1 == job_.scans.size())
                image.DropLevels();
            if (colorize && (job_.options & kOptionColorSectors))
                ColourScan(scan, registration, shown(image.Image()), stop,
                           base + perScan * registrationShare, perScan * (1 - registrationShare));
        }
    }

    // Every patch of the scan gets a result, coloured or not, so that the caller can write
    // every point. Patches are independent: they are coloured on every processor a window
    // ahead, and handed on in the scan's patch order, so the results are the same whatever
    // the threads' timing.
    void ColourScan(const ScanData &scan, const kespalgo::Registration &registration,
                    const kespalgo::RgbImage *image, const std::stop_token &stop, double base,
                    double share) {
        std::vector<sornbase::ImageCoordinates> order;
        scan.reader->GetOrderedPatchList(order, sornbase::ComponentType::Theta);
        sornscan::ForEachInOrder<std::unique_ptr<ColorizedSector>>(
            order.size(),
            [&](size_t k) {
                return stop.stop_requested() ? std::make_unique<ColorizedSector>()
                                             : ColourSector(scan, order[k], registration, image);
            },
            [&](size_t k, std::unique_ptr<ColorizedSector> sector) {
                if (stop.stop_requested())
                    return false;
                Push(std::move(sector), stop);
                SetProgress(base + share * static_cast<double>(k + 1) / order.size());
                return true;
            },
            kColouredAheadPerThread);
    }

    static std::unique_ptr<ColorizedSector> ColourSector(const ScanData &scan,
                                                         sornbase::ImageCoordinates at,
                                                         const kespalgo::Registration &registration,
                                                         const kespalgo::RgbImage *image) {
        auto sector = std::make_unique<ColorizedSector>();
        sector->userData = scan.userData;
        sector->line = at.line;
        sector->column = at.column;
        sector->state = ImageData::kNoRotation;
        if (image && registration.rotation) {
            try {
                kespalgo::ColourPatch(*scan.reader, sector->line, sector->column,
                                      *registration.rotation, *image, sector->color);
                sector->state = ImageData::kColorComputed;
            } catch (const std::exception &) {
                sector->state = ImageData::kUnreadablePatch;
                sector->color.clear();
            }
        }
        return sector;
    }

    void Push(std::unique_ptr<OutputData> data, const std::stop_token &stop) {
        std::unique_lock lock(queueMutex_);
        queueChanged_.wait(lock, stop, [&] { return queue_.size() < kMaxQueued; });
        if (stop.stop_requested())
            return;
        queue_.push_back(std::move(data));
        queueChanged_.notify_all();
    }

    void SetProgress(double percent) {
        auto value = static_cast<float>(std::min(100.0, percent));
        float before = progress_.exchange(value);
        if (job_.verbose && static_cast<int>(value) != static_cast<int>(before))
            std::cout << static_cast<int>(value * 10) * 0.1 << std::endl;
    }

    const Job job_;
    std::atomic<float> progress_{0};

    mutable std::mutex queueMutex_;
    std::condition_variable_any queueChanged_;
    std::deque<std::unique_ptr<OutputData>> queue_;
    bool workDone_ = false;

    std::jthread worker_; // last: starts after everything it uses, stops first
};

Task::Task(const InputData &input) : state_(std::make_unique<TaskState>(input)) {}

Task::~Task() = default;

void Task::GetProgressionStatus(float &percent) const {
    percent = state_->Progress();
}

bool Task::IsWaitingData() const {
    return state_->IsWaitingData();
}

bool Task::PopOutputData(OutputData *&data) {
    data = state_->Pop();
    return data != nullptr;
}

bool Task::IsTaskDone() const {
    return state_->IsDone();
}

bool Task::GetUserDataList(std::vector<void *> &list) const {
    list = state_->userData_;
    return !list.empty();
}

void Task::ClearUserDataList() {
    state_->userData_.clear();
}

} // namespace KespAlgo
