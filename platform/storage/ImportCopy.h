#pragma once

#include "platform/core/MainThreadQueue.h"
#include "platform/core/Request.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace storage {

// Copies a file the player chose (or bytes already in memory) into the data folder on a
// worker thread, in bounded blocks, under a temporary name; commit() then gives the copy its
// real name. Only regular files are read (a link to one is fine): folders, devices and pipes
// are refused before anything is read, and so is a file over the size cap. A failed, cancelled
// or uncommitted copy leaves nothing behind. The outcome reaches the main thread through the
// queue, so isDone() and error() change only while it drains.
class ImportCopy : public core::Request {
public:
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;
    // Far beyond any track; a bound on what one import may read and write.
    static constexpr std::uint64_t kMaxBytes = 1ull << 30;

    static std::shared_ptr<ImportCopy> fromFile(core::MainThreadQueue& queue, std::filesystem::path source,
                                                std::filesystem::path folder, std::uint64_t maxBytes = kMaxBytes);
    static std::shared_ptr<ImportCopy> fromBytes(core::MainThreadQueue& queue, Bytes bytes,
                                                 std::filesystem::path folder, std::uint64_t maxBytes = kMaxBytes);

    // Cancels a copy still running and removes an uncommitted one.
    ~ImportCopy() override;
    ImportCopy(const ImportCopy&) = delete;
    ImportCopy& operator=(const ImportCopy&) = delete;

    // Main thread.
    bool isDone() const override;
    // Empty on success, else a reason a player can read ("it is a folder", "the disk is full").
    const std::string& error() const;
    std::uint64_t bytesCopied() const;
    // Moves the finished copy to `target`, replacing what is there. False, with the reason in
    // error(), when there is no finished copy or the rename fails; the copy is removed then.
    bool commit(const std::filesystem::path& target);
    // Ends the copy now with the error "cancelled"; its temporary file goes.
    void cancel();

    // Copies started and not yet done (any thread; changes on the main thread).
    static std::size_t inFlight();
    // Removes the unfinished copies that earlier runs, stopped in the middle of an import, left in
    // `folder`; this process's own stay. Only for a folder no other running game uses (the
    // game's locked data folder). Returns how many went.
    static std::size_t removeLeftovers(const std::filesystem::path& folder);

    struct State;

private:
    explicit ImportCopy(std::shared_ptr<State> state);
    static std::shared_ptr<ImportCopy> start(core::MainThreadQueue& queue, std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
};

}  // namespace storage
