#pragma once
// A copy's number claimed where its stopwatch is kept: a lock file per number beside
// "Data.ini" ("Data.ini.copy<n>.lock"). Two copies over one "Data.ini" can never hold one
// number, whatever session, runtime folder or user they run in, and the kernel drops the
// claim with the process. Finding the other copies and talking to them is the copies
// channel's (platform/copy_channel.h).
#include <QString>

class TCopyNumberClaim {
public:
    // dataFile: the "Data.ini" the numbered keys live in; empty claims every number.
    explicit TCopyNumberClaim(QString dataFile);
    ~TCopyNumberClaim();
    TCopyNumberClaim(const TCopyNumberClaim&) = delete;
    TCopyNumberClaim& operator=(const TCopyNumberClaim&) = delete;

    // Claims `number` in place of the one held; false when another copy holds it, or its lock
    // file cannot be opened (someone else's). Where no lock file can be made at all (a folder
    // this user may not write), the claim is left to the copies channel and counts as made.
    bool Claim(int number);
    void Release();
    int Number() const { return number_; }

    static QString LockPath(const QString& dataFile, int number);

private:
    const QString dataFile_;
    int fd_ = -1;
    int number_ = 0;
};
