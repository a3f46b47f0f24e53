// Model::lock() and model.unlock(0) in a comment are not calls.
#include <mutex>

constexpr int Big = 1'000'000;
const char quote = '"';
const char* const note = "Model::lock(); model.unlock(0);";
const char* const raw = R"x(a" Model::tryLock(); ")x";

void tickOnce(Model& model, std::mutex& mutex, Model* edited, const std::weak_ptr<Form>& weak)
{
    mutex.lock();
    mutex.unlock();
    std::unique_lock<std::mutex> lock(mutex);
    lock.unlock();
    lock.lock();
    QMutex guard;
    guard.tryLock();
    weak.lock();
    Model& rec = appConfig().model;
    rec.lock();                       // planted: model-lock
    edited->tryLock();                // planted: model-lock
    appConfig().model.lock();         // planted: model-lock
    Model::lock();                    // planted: model-lock
    model.unlock(0);                  // planted: model-lock
    runningModel().tryLock();         // planted: model-lock
    waitFor(1'000, Model::tryLock()); // planted: model-lock
    /* Model::tryLock();
       model.unlock(1); */
}
