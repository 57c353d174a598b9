#pragma once

#include <string>

namespace zendrel::test {

// A fresh folder for one test, removed at its end.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& content) const;
    std::string read(const std::string& name) const;

  private:
    std::string path_;
};

// A folder nobody may write while this lives, as an installed copy's: read-only, and marked
// immutable where the tests run as the administrator, whom permissions do not hold back. It is
// writable again when this goes, whatever the test did meanwhile.
class SealedFolder {
  public:
    explicit SealedFolder(std::string path);
    ~SealedFolder();
    SealedFolder(const SealedFolder&) = delete;
    SealedFolder& operator=(const SealedFolder&) = delete;

    // Whether the folder could be sealed (some file systems have no immutable mark).
    bool sealed() const { return sealed_; }

  private:
    std::string path_;
    bool sealed_ = false;
};

} // namespace zendrel::test
