/*
 * Checks how TIdSSLContext turns its settings into an OpenSSL SSL_CTX, and how the client and
 * server IO handlers create those contexts and fire their events. The settings cover a certificate
 * folder store (either searched by thumbprint or trusted whole), certificate and key files,
 * in-memory certificates, root certificates, DH parameters and cipher lists. A suite-wide fixture
 * writes keys, certificates and folders into one temporary directory, and each test reads them.
 * Tests either inspect the resulting SSL_CTX through OpenSSL accessors or run a real handshake
 * through Handshake, which serves one side on a second thread over a Unix socket pair. The last
 * tests check lifetimes: a connection keeps working on its SSL_CTX after the handler replaces it
 * or is destroyed, and an event already running survives the handler.
 */
#include "QtPrinters.h"
#include "RecordingLogSink.h"
#include "TestCertificates.h"
#include "base/EIdOSSLStorageFindCertError.h"
#include "base/EIdOSSLStorageOpenError.h"
#include "base/Logger.h"
#include "base/TCertFolderStore.h"
#include "base/TIdSSLContext.h"
#include "base/TIdSSLIOHandlerSocketOpenSSL.h"
#include "base/TIdServerIOHandlerSSLOpenSSL.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <openssl/err.h>
#include <algorithm>
#include <csignal>
#include <future>
#include <cstring>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace testcerts;

namespace {

// Keys, certificates and store folders shared by the tests of this file:
//   mixed/   server.p12 (with key), client.pem + client-key.pem, lonely.pem (no key),
//            other-key.pem, ca.der, notes.txt
//   trust/   ca.pem;  alien/  a foreign self-signed CA;  files/  PEM files, DH parameters
class TlsContextTest : public ::testing::Test
{
protected:
    // Runs once before the first test. Objects released from their smart pointers here are freed
    // in TearDownTestSuite. The alien CA and the other key stay in local smart pointers because no
    // test needs them in memory once they are written.
    static void SetUpTestSuite()
    {
        // Without this, writing to a socket-pair end that the peer has closed raises SIGPIPE,
        // whose default action kills the process. With the signal ignored, the write just fails
        // and the handshake reports failure.
        std::signal(SIGPIPE, SIG_IGN); // a peer that hung up must not end the test program
        // Kept on the heap so it lasts across all tests. Deleting it in TearDownTestSuite removes
        // the directory with everything written below.
        Dir = new QTemporaryDir;
        // The folders must exist before the Write helpers put files into them.
        for (const char* folder : {"mixed", "trust", "alien", "files"})
            QDir(Dir->path()).mkdir(QString::fromLatin1(folder));
        CaKey = MakeKey().release();
        // Both CAs get true as the third argument. Server, Client and Lonely are made with Ca and
        // CaKey as their last arguments, which is why a client trusting only Ca sees the server's
        // chain at depths 1 and 0 in the handshake tests.
        Ca = MakeCert("Test CA", CaKey, true).release();
        ServerKey = MakeKey().release();
        Server = MakeCert("server", ServerKey, false, Ca, CaKey).release();
        ClientKey = MakeKey().release();
        Client = MakeCert("client", ClientKey, false, Ca, CaKey).release();
        // LonelyKey is never written to a file, so lonely.pem is a store certificate with no
        // matching key anywhere.
        LonelyKey = MakeKey().release();
        Lonely = MakeCert("lonely", LonelyKey, false, Ca, CaKey).release();
        EVP_PKEYPtr alienKey = MakeKey();
        X509Ptr alien = MakeCert("Alien CA", alienKey.get(), true);
        // A key that fits none of the certificates, written into mixed next to them, so the store
        // meets a key it has nothing to pair with.
        EVP_PKEYPtr otherKey = MakeKey();

        // mixed holds each form the store is expected to read: PKCS#12 with its key, a PEM
        // certificate with a separate PEM key, a PEM certificate alone, a lone key, a DER
        // certificate and a text file.
        WritePkcs12(Path("mixed/server.p12"), Server, ServerKey);
        WritePem(Path("mixed/client.pem"), Client);
        // A null certificate makes WritePem write only the key.
        WritePem(Path("mixed/client-key.pem"), nullptr, ClientKey);
        WritePem(Path("mixed/lonely.pem"), Lonely);
        WritePem(Path("mixed/other-key.pem"), nullptr, otherKey.get());
        WriteDer(Path("mixed/ca.der"), Ca);
        // notes.txt also serves as the store path that is not a directory in StoreErrors.
        WriteText(Path("mixed/notes.txt"), "not a certificate\n");
        // trust holds only the CA, so a client trusting this folder can verify the server's chain.
        WritePem(Path("trust/ca.pem"), Ca);
        // alien holds a self-signed CA unrelated to Ca; a client trusting it cannot find the
        // server's issuer.
        WritePem(Path("alien/alien.pem"), alien.get());
        WritePem(Path("files/ca.pem"), Ca);
        WritePem(Path("files/server.pem"), Server);
        WritePem(Path("files/server-key.pem"), nullptr, ServerKey);
        WritePem(Path("files/client-key.pem"), nullptr, ClientKey);
        WriteDHParams(Path("files/dh.pem"));
        // Carries a certificate header with neither a body nor an end line, so loading it as a
        // root certificate fails.
        WriteText(Path("files/garbage.pem"), "-----BEGIN CERTIFICATE-----\nnonsense\n");
    }
    // Runs after the last test and frees everything SetUpTestSuite released from smart pointers.
    static void TearDownTestSuite()
    {
        for (X509* cert : {Ca, Server, Client, Lonely})
            X509_free(cert);
        for (EVP_PKEY* key : {CaKey, ServerKey, ClientKey, LonelyKey})
            EVP_PKEY_free(key);
        delete Dir;
    }

    // Valid only after SetUpTestSuite has set Dir; returns the absolute path of a fixture file.
    static QString Path(const char* relative) { return Dir->filePath(QString::fromLatin1(relative)); }
    static void WriteText(const QString& path, const char* text)
    {
        QFile file(path);
        // ASSERT_TRUE in a void helper returns only from WriteText. The failure is recorded, but
        // SetUpTestSuite carries on writing the other files.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Raw owning pointers shared by every test of the suite; static inline lets them be defined
    // inside the class.
    static inline QTemporaryDir* Dir = nullptr;
    static inline X509* Ca = nullptr;
    static inline X509* Server = nullptr;
    static inline X509* Client = nullptr;
    static inline X509* Lonely = nullptr;
    static inline EVP_PKEY* CaKey = nullptr;
    static inline EVP_PKEY* ServerKey = nullptr;
    static inline EVP_PKEY* ClientKey = nullptr;
    static inline EVP_PKEY* LonelyKey = nullptr;
};

// A null pointer on either side counts as different, so a missing certificate fails an expectation
// instead of crashing. X509_cmp returns 0 for equal certificates.
bool SameCert(const X509* a, const X509* b)
{
    return a && b && X509_cmp(a, b) == 0;
}

TEST_F(TlsContextTest, StoreCertificateChosenByThumbprint)
{
    const QString server = Thumbprint(Server);
    // The same thumbprint written in several ways shows that the match ignores case and colons.
    // For the third row, the 40 hex digits of a SHA-1 thumbprint become a colon, 7 digits, a
    // colon, 33 digits and a final colon.
    const struct { const char* What; QString SHA1; X509* Expected; bool HasKey; } rows[] = {
        {"upper case with colons, key from PKCS#12", server, Server, true},
        {"lower case without colons", server.toLower().remove(u':'), Server, true},
        {"colons anywhere", QStringLiteral(":") + QString(server).remove(u':').insert(7, u':') + u':', Server, true},
        {"key from a matching PEM file", Thumbprint(Client).toLower(), Client, true},
        {"no key anywhere: none, silently", Thumbprint(Lonely), Lonely, false},
        {"DER certificate", Thumbprint(Ca), Ca, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        // A fresh context for each row, so no certificate or key carries over from the row before.
        TIdSSLContext context;
        context.CertStorage = Path("mixed");
        context.CertSHA1 = row.SHA1;
        context.InitContext(TIdSSLCtxMode::Server);
        // For Lonely and Ca no key is found, yet InitContext throws nothing; the certificate is
        // still installed and only the key is absent.
        EXPECT_TRUE(SameCert(SSL_CTX_get0_certificate(context.Context()), row.Expected));
        EXPECT_EQ(SSL_CTX_get0_privatekey(context.Context()) != nullptr, row.HasKey);
    }
}

TEST_F(TlsContextTest, StoreErrors)
{
    QTemporaryDir empty;
    // Detail is a substring the message must contain. For open errors it is the system's error
    // text; for find errors it is the word "thumbprint" or the bad input itself. The second row
    // shows the store is opened even with no thumbprint. Forty zeros are well-formed but match
    // nothing, and left(20) yields a thumbprint cut short.
    const struct { QString Storage; QString SHA1; bool OpenError; const char* Detail; } rows[] = {
        {Path("missing"), Thumbprint(Server), true, "No such file or directory"},
        {Path("missing"), QString(), true, "No such file or directory"},
        {Path("mixed/notes.txt"), QString(), true, "Not a directory"},
        {Path("mixed"), QString(40, u'0'), false, "thumbprint"},
        {Path("mixed"), QStringLiteral("not hex at all"), false, "not hex at all"},
        {Path("mixed"), Thumbprint(Server).left(20), false, "thumbprint"},
        {empty.path(), Thumbprint(Server), false, "thumbprint"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Storage.toStdString() + " " + row.SHA1.toStdString());
        TIdSSLContext context;
        context.CertStorage = row.Storage;
        context.CertSHA1 = row.SHA1;
        try {
            context.InitContext(TIdSSLCtxMode::Client);
            // Reached only when InitContext returned normally.
            ADD_FAILURE() << "no error";
        } catch (const EIdOSSLStorageOpenError& e) {
            EXPECT_TRUE(row.OpenError);
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Could not open certificate storage: ")));
            EXPECT_TRUE(e.Message().contains(QLatin1String(row.Detail))) << e.Message().toStdString();
        } catch (const EIdOSSLStorageFindCertError& e) {
            EXPECT_FALSE(row.OpenError);
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Could not find certificate in storage: ")));
            EXPECT_TRUE(e.Message().contains(QLatin1String(row.Detail))) << e.Message().toStdString();
        }
        // Whichever of the two exceptions was thrown, the failed InitContext left no SSL_CTX
        // behind. Any other exception type would escape the loop and fail the test.
        EXPECT_EQ(context.Context(), nullptr);
    }
}

// A store given without a thumbprint presents no certificate and trusts every certificate it
// holds.
TEST_F(TlsContextTest, StoreWithoutThumbprintIsTrustedWhole)
{
    TIdSSLContext context;
    context.CertStorage = Path("mixed");
    context.RootCertFile = Path("files/garbage.pem"); // files are not read when a store is given
    context.InitContext(TIdSSLCtxMode::Client);
    EXPECT_EQ(SSL_CTX_get0_certificate(context.Context()), nullptr);
    // The store's objects can include entries other than certificates; X509_OBJECT_get0_X509
    // returns null for those, hence the check below.
    STACK_OF(X509_OBJECT)* trusted = X509_STORE_get0_objects(SSL_CTX_get_cert_store(context.Context()));
    int certificates = 0;
    for (int i = 0; i < sk_X509_OBJECT_num(trusted); ++i)
        if (X509* cert = X509_OBJECT_get0_X509(sk_X509_OBJECT_value(trusted, i))) {
            ++certificates;
            EXPECT_TRUE(SameCert(cert, Server) || SameCert(cert, Client) || SameCert(cert, Lonely) ||
                        SameCert(cert, Ca));
        }
    // The four are server.p12, client.pem, lonely.pem and ca.der. Keys and notes.txt add no
    // certificate, and nothing comes from files/ because the root certificate file is not read.
    EXPECT_EQ(certificates, 4);
}

// A store file larger than any certificate file is passed over, with a log entry, without being
// read: a huge file would cost its size in memory and time at every initialisation.
TEST_F(TlsContextTest, StoreFilesLargerThanACertificateFileArePassedOver)
{
    // A folder of its own, so that only the three files made here are counted.
    QTemporaryDir folder;
    // Writes the PEM and then appends newlines up to exactly size bytes: a PEM of n bytes gets
    // size − n newlines.
    const auto padded = [&](const char* name, X509* cert, qint64 size) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        WritePem(path, cert);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(QByteArray(size - file.size(), '\n')); // PEM readers skip the blank lines
    };
    // The file exactly at MaxFileSize is kept and the one a byte over is skipped, so the limit is
    // inclusive.
    padded("at-limit.pem", Server, TCertFolderStore::MaxFileSize);
    padded("over-limit.pem", Lonely, TCertFolderStore::MaxFileSize + 1);
    // Resizing to 5 GiB without writing any data leaves the file sparse where the filesystem
    // allows it. The store has to reject it on its size alone.
    QFile huge(folder.filePath(QStringLiteral("huge.bin"))); // sparse: takes no room on the disk
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(5) << 30));
    huge.close();

    // Records every log call made during Open. The guard clears the sink when the scope ends, even
    // if an ASSERT returns early.
    auto sink = std::make_shared<RecordingSink>();
    SetLogSink(sink);
    const auto clearSink = qScopeGuard([] { ClearLogSink(); });
    const TCertFolderStore store = TCertFolderStore::Open(folder.path());
    // Only at-limit.pem remains.
    ASSERT_EQ(store.Entries().size(), 1u);
    EXPECT_TRUE(SameCert(store.Entries().front().Certificate.get(), Server));
    std::vector<QString> skipped;
    // Every recorded call must be a size warning whose Context holds the skipped path. The names
    // are sorted afterwards because folder listing order is not fixed.
    for (const RecordedCall& call : sink->Calls) {
        EXPECT_EQ(call.Level, TLogLevel::Warn);
        EXPECT_TRUE(call.Message.contains(QStringLiteral("larger than"))) << call.Message.toStdString();
        skipped.push_back(QFileInfo(call.Context).fileName());
    }
    std::sort(skipped.begin(), skipped.end());
    EXPECT_EQ(skipped, (std::vector<QString>{QStringLiteral("huge.bin"), QStringLiteral("over-limit.pem")}));
}

// Covers each source of certificate, key, root certificate, DH parameters and cipher list, both
// succeeding and failing, always in Server mode.
TEST_F(TlsContextTest, FilesAndCertificatesInMemory)
{
    // A fresh key that fits no certificate.
    EVP_PKEYPtr wrongKey = MakeKey();
    // Members left out of a designated initializer stay null. A null Error means the row must
    // succeed; Cert is then the certificate to be presented, and null means none at all.
    struct Row
    {
        const char* What;
        const char* CertFile = nullptr;
        const char* KeyFile = nullptr;
        X509* CertX509 = nullptr;
        EVP_PKEY* CertEVP_PKEY = nullptr;
        const char* RootCertFile = nullptr;
        const char* DHParamsFile = nullptr;
        const char* CipherList = nullptr;
        const char* Error = nullptr; // none: succeeds, presenting Cert
        X509* Cert = nullptr;
    };
    // The same message opens three cases: a key not of the certificate, a key file of another
    // certificate, and a key with no certificate at all.
    const char* keyError = "Could not load key, check password.";
    const Row rows[] = {
        {.What = "certificate and key files", .CertFile = "files/server.pem", .KeyFile = "files/server-key.pem",
         .Cert = Server},
        {.What = "certificate and key in memory", .CertX509 = Client, .CertEVP_PKEY = ClientKey, .Cert = Client},
        {.What = "a file comes before memory", .CertFile = "files/server.pem", .KeyFile = "files/server-key.pem",
         .CertX509 = Client, .CertEVP_PKEY = ClientKey, .Cert = Server},
        {.What = "root certificate and DH parameters", .RootCertFile = "files/ca.pem", .DHParamsFile = "files/dh.pem"},
        {.What = "nothing at all"},
        {.What = "key not of the certificate", .CertX509 = Client, .CertEVP_PKEY = wrongKey.get(), .Error = keyError},
        {.What = "key file not of the certificate", .CertFile = "files/server.pem", .KeyFile = "files/client-key.pem",
         .Error = keyError},
        {.What = "key without certificate", .CertEVP_PKEY = ClientKey, .Error = keyError},
        {.What = "missing certificate file", .CertFile = "files/none.pem", .Error = "Could not load certificate."},
        {.What = "damaged root certificate", .RootCertFile = "files/garbage.pem",
         .Error = "Could not load root certificate."},
        {.What = "DH file holding a certificate", .DHParamsFile = "files/ca.pem", .Error = "Could not load DH Parameters."},
        {.What = "unknown ciphers", .CipherList = "NO-SUCH-CIPHER", .Error = "SetCipher failed."},
    };
    // Maps an unset file to an empty QString, so only the rows that name a file give the context a
    // path.
    const auto file = [](const char* relative) { return relative ? Path(relative) : QString(); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        TIdSSLContext context;
        context.CertFile = file(row.CertFile);
        context.KeyFile = file(row.KeyFile);
        context.CertX509 = row.CertX509;
        context.CertEVP_PKEY = row.CertEVP_PKEY;
        context.RootCertFile = file(row.RootCertFile);
        context.DHParamsFile = file(row.DHParamsFile);
        // Rows without a cipher list pass a null pointer, which yields an empty QString.
        context.CipherList = QString::fromLatin1(row.CipherList);
        if (!row.Error) {
            context.InitContext(TIdSSLCtxMode::Server);
            // Without an expected Cert, no certificate may be installed at all.
            EXPECT_TRUE(row.Cert ? SameCert(SSL_CTX_get0_certificate(context.Context()), row.Cert)
                                 : SSL_CTX_get0_certificate(context.Context()) == nullptr);
            continue;
        }
        try {
            context.InitContext(TIdSSLCtxMode::Server);
            ADD_FAILURE() << "no error";
        } catch (const EIdOpenSSLError& e) {
            EXPECT_TRUE(e.Message().startsWith(QLatin1String(row.Error))) << e.Message().toStdString();
            EXPECT_EQ(context.Context(), nullptr); // nothing half made is left behind
        }
    }

    // Neither a file nor memory: nothing to load.
    TIdSSLContext context;
    // With neither a file nor an in-memory object set, LoadCert and LoadKey both report false.
    context.InitContext(TIdSSLCtxMode::Client);
    EXPECT_FALSE(context.LoadCert());
    EXPECT_FALSE(context.LoadKey());
}

// Every setting gets a non-default value, so any field that AssignTo or Clone drops shows up as a
// mismatch.
TEST_F(TlsContextTest, CopiesKeepEverySetting)
{
    TIdSSLOptions options;
    options.RootCertFile = QStringLiteral("root.pem");
    options.CertFile = QStringLiteral("cert.pem");
    options.KeyFile = QStringLiteral("key.pem");
    options.DHParamsFile = QStringLiteral("dh.pem");
    options.CertStorage = Path("mixed");
    options.CertSHA1 = Thumbprint(Server);
    options.CertX509 = Client;
    options.CertEVP_PKEY = ClientKey;
    options.VerifyDepth = 3;
    options.VerifyMode = sslvrfPeer | sslvrfClientOnce;
    options.VerifyDirs = QStringLiteral("dirs");
    options.CipherList = QStringLiteral("HIGH");
    options.Method = TIdSSLVersion::TLSv1_3;
    options.Mode = TIdSSLMode::Server;
    options.SSLVersions = SSLVersionBit(TIdSSLVersion::TLSv1_3);

    // Takes TIdSSLSettings, so both the assigned options and the cloned context can be checked.
    // CertX509 and CertEVP_PKEY are compared as pointers: the copies hold the same objects.
    const auto same = [&](const TIdSSLSettings& copy) {
        EXPECT_EQ(copy.RootCertFile, options.RootCertFile);
        EXPECT_EQ(copy.CertFile, options.CertFile);
        EXPECT_EQ(copy.KeyFile, options.KeyFile);
        EXPECT_EQ(copy.DHParamsFile, options.DHParamsFile);
        EXPECT_EQ(copy.CertStorage, options.CertStorage);
        EXPECT_EQ(copy.CertSHA1, options.CertSHA1);
        EXPECT_EQ(copy.CertX509, Client);
        EXPECT_EQ(copy.CertEVP_PKEY, ClientKey);
        EXPECT_EQ(copy.VerifyDepth, 3);
        EXPECT_EQ(copy.VerifyMode, options.VerifyMode);
        EXPECT_EQ(copy.VerifyDirs, options.VerifyDirs);
        EXPECT_EQ(copy.CipherList, options.CipherList);
        EXPECT_EQ(copy.Method, options.Method);
        EXPECT_EQ(copy.Mode, options.Mode);
        EXPECT_EQ(copy.SSLVersions, options.SSLVersions);
    };
    TIdSSLOptions assigned;
    options.AssignTo(assigned);
    same(assigned);

    TIdSSLContext context;
    context.ReadOptions(options);
    // Set after ReadOptions so the check below shows that Clone copies the context's own flags
    // too; StatusInfoOn stays false.
    context.VerifyOn = true;
    const auto clone = context.Clone();
    same(*clone);
    EXPECT_TRUE(clone->VerifyOn);
    EXPECT_FALSE(clone->StatusInfoOn);
    // Clone copies the settings but not the built SSL_CTX.
    EXPECT_EQ(clone->Context(), nullptr);

    // A copied context presents the store's certificate, as the original does.
    clone->VerifyDirs.clear();
    // The file names above do not exist, but with a store given they are not read, and the made-up
    // VerifyDirs was cleared. The certificate therefore comes from the thumbprint search in mixed.
    clone->InitContext(TIdSSLCtxMode::Server);
    EXPECT_TRUE(SameCert(SSL_CTX_get0_certificate(clone->Context()), Server));
}

// A client with OnVerifyPeer ends up with VerifyOn, and a server with OnStatusInfo with
// StatusInfoOn. The client keeps its context across Init calls while the server rebuilds its
// context each time. A failing Init leaves no context and does not fire OnAfterInitContext.
TEST_F(TlsContextTest, HandlersMakeTheirContexts)
{
    TIdSSLIOHandlerSocketOpenSSL client;
    client.SSLOptions().CertStorage = Path("trust");
    std::vector<TIdSSLIOHandlerSocketOpenSSL*> senders;
    client.OnAfterInitContext = [&](TIdSSLIOHandlerSocketOpenSSL* sender) {
        EXPECT_NE(sender->SSLContext(), nullptr);
        senders.push_back(sender);
    };
    // The client sets OnVerifyPeer but not OnStatusInfo, and the flags checked below follow that.
    client.OnVerifyPeer = [](X509*, bool ok, int, int) { return ok; };
    client.Init();
    TIdSSLContext* first = client.SSLContext();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->VerifyOn);
    EXPECT_FALSE(first->StatusInfoOn);
    client.Init(); // a client keeps the context it has
    EXPECT_EQ(client.SSLContext(), first);
    // Two Init calls fired the event only once, with the handler itself as sender.
    EXPECT_EQ(senders, std::vector<TIdSSLIOHandlerSocketOpenSSL*>{&client});

    TIdSSLIOHandlerSocketOpenSSL failing;
    failing.SSLOptions().CertStorage = Path("missing");
    bool fired = false;
    failing.OnAfterInitContext = [&](TIdSSLIOHandlerSocketOpenSSL*) { fired = true; };
    // The storage error passes through Init unchanged.
    EXPECT_THROW(failing.Init(), EIdOSSLStorageOpenError);
    EXPECT_EQ(failing.SSLContext(), nullptr);
    EXPECT_FALSE(fired);

    TIdServerIOHandlerSSLOpenSSL server;
    server.SSLOptions().CertFile = Path("files/server.pem");
    server.SSLOptions().KeyFile = Path("files/server-key.pem");
    // An empty status handler is enough for the flag checked below.
    server.OnStatusInfo = [](const QString&) {};
    server.Init();
    ASSERT_NE(server.SSLContext(), nullptr);
    EXPECT_TRUE(server.SSLContext()->StatusInfoOn);
    EXPECT_FALSE(server.SSLContext()->VerifyOn);
    SSL_CTX* before = server.SSLContext()->Context();
    server.Init(); // a server makes a new one each time
    // Compares raw SSL_CTX addresses: the second Init installed a different one.
    EXPECT_NE(server.SSLContext()->Context(), before);
}

// What each side saw of a handshake over a local socket pair followed by a ping/pong.
struct THandshake
{
    // True only when the server read "ping" and the client read "pong".
    bool Ok = false;
    long ClientVerify = X509_V_OK; // the certificate check's result on each side
    long ServerVerify = X509_V_OK;
    int ServerReason = 0; // the reason of the server's first TLS error, 0 for none
};

// Takes the oldest error in the calling thread's queue and empties the queue, so a later call
// starts clean. ERR_GET_REASON extracts the reason part of the packed code.
int FirstReason()
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    return code ? ERR_GET_REASON(code) : 0;
}

// Returns a default THandshake with Ok false if the socket pair cannot be made. The server side
// runs on its own thread and the client side on the caller's; each side closes its end when done,
// so a peer blocked in a read returns.
THandshake Handshake(SSL_CTX* serverContext, SSL_CTX* clientContext)
{
    THandshake result;
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        return result;
    // Applies to both directions of both ends; a side waiting on a silent peer gets a read or
    // write error after 10 seconds.
    const timeval guard{10, 0}; // a broken handshake must not hang the tests
    for (int fd : fds) {
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &guard, sizeof guard);
    }
    bool serverOk = false;
    std::thread serverThread([&] {
        // Clearing first means FirstReason below sees only errors from this handshake.
        ERR_clear_error(); // the error queue is per thread
        SSL* ssl = SSL_new(serverContext);
        SSL_set_fd(ssl, fds[0]);
        char buffer[4];
        // Any failed step short-circuits; pong is written only after exactly "ping" was read.
        if (SSL_accept(ssl) == 1 && SSL_read(ssl, buffer, 4) == 4 && std::memcmp(buffer, "ping", 4) == 0)
            serverOk = SSL_write(ssl, "pong", 4) == 4;
        // Read even after a failure, since the tests check the verdict in failing cases too.
        result.ServerVerify = SSL_get_verify_result(ssl);
        result.ServerReason = FirstReason();
        SSL_free(ssl);
        ::shutdown(fds[0], SHUT_RDWR);
        ::close(fds[0]);
    });
    // The client side runs on the calling thread. Connect, write, read and compare must all
    // succeed for clientOk.
    SSL* ssl = SSL_new(clientContext);
    SSL_set_fd(ssl, fds[1]);
    char buffer[4];
    const bool clientOk = SSL_connect(ssl) == 1 && SSL_write(ssl, "ping", 4) == 4 &&
                          SSL_read(ssl, buffer, 4) == 4 && std::memcmp(buffer, "pong", 4) == 0;
    result.ClientVerify = SSL_get_verify_result(ssl);
    SSL_free(ssl);
    ::close(fds[1]);
    // The thread writes serverOk and result through its reference captures; joining before reading
    // them is what makes those values visible here.
    serverThread.join();
    result.Ok = serverOk && clientOk;
    return result;
}

// Builds server and client handlers from the options of each row and runs a real handshake between
// their contexts.
TEST_F(TlsContextTest, HandshakesBetweenContextsBuiltThisWay)
{
    const QString serverPrint = Thumbprint(Server);
    struct Row
    {
        const char* What;
        std::function<void(TIdSSLOptions&)> Server;
        std::function<void(TIdSSLOptions&)> Client;
        bool Succeeds;
        bool ClientVerifies = false; // the client checks the server's chain: the CA, then the server
        // Why a failing handshake fails: the client's check of the server, the server's TLS error
        long ClientVerify = X509_V_OK;
        int ServerReason = 0;
    };
    // The server's certificate and key come from server.p12 in mixed.
    const auto serverFromStore = [&](TIdSSLOptions& o) { o.CertStorage = Path("mixed"); o.CertSHA1 = serverPrint; };
    // The server presents files, trusts Ca and refuses a client that sends no certificate.
    const auto serverFromFilesAskingClient = [&](TIdSSLOptions& o) {
        o.CertFile = Path("files/server.pem");
        o.KeyFile = Path("files/server-key.pem");
        o.RootCertFile = Path("files/ca.pem");
        o.VerifyMode = sslvrfPeer | sslvrfFailIfNoPeerCert;
    };
    // Both failing client-certificate rows end with this reason on the server.
    const int noClientCertificate = SSL_R_PEER_DID_NOT_RETURN_A_CERTIFICATE;
    const int unknownCA = SSL_R_TLSV1_ALERT_UNKNOWN_CA; // the client's alert, as the server received it
    // The client's verdict when it trusts alien: no local issuer is found for the server
    // certificate.
    const long unknownIssuer = X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY;
    // The rows with no verify mode given show that trusting a store on its own turns on peer
    // verification. In the Lonely row the store has no key for the certificate, so the client
    // sends none.
    const Row rows[] = {
        {"client trusts the store with the CA", serverFromStore,
         [&](TIdSSLOptions& o) { o.CertStorage = Path("trust"); o.VerifyMode = sslvrfPeer; }, true, true},
        {"client trusts the store with the CA, no verify mode given", serverFromStore,
         [&](TIdSSLOptions& o) { o.CertStorage = Path("trust"); }, true, true},
        {"client trusts a foreign store", serverFromStore,
         [&](TIdSSLOptions& o) { o.CertStorage = Path("alien"); o.VerifyMode = sslvrfPeer; }, false, true,
         unknownIssuer, unknownCA},
        {"client trusts a foreign store, no verify mode given", serverFromStore,
         [&](TIdSSLOptions& o) { o.CertStorage = Path("alien"); }, false, true, unknownIssuer, unknownCA},
        {"client certificate and key from the store", serverFromFilesAskingClient,
         [&](TIdSSLOptions& o) { o.CertStorage = Path("mixed"); o.CertSHA1 = Thumbprint(Client); }, true},
        {"client certificate in memory", serverFromFilesAskingClient,
         [&](TIdSSLOptions& o) { o.CertX509 = Client; o.CertEVP_PKEY = ClientKey; }, true},
        {"client certificate from the store without its key", serverFromFilesAskingClient,
         [&](TIdSSLOptions& o) { o.CertStorage = Path("mixed"); o.CertSHA1 = Thumbprint(Lonely); }, false, false,
         X509_V_OK, noClientCertificate},
        {"no client certificate", serverFromFilesAskingClient, [](TIdSSLOptions&) {}, false, false, X509_V_OK,
         noClientCertificate},
    };
    // New handlers for each row, so no context is shared between rows.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        TIdServerIOHandlerSSLOpenSSL server;
        row.Server(server.SSLOptions());
        server.Init();
        TIdSSLIOHandlerSocketOpenSSL client;
        row.Client(client.SSLOptions());
        std::vector<int> depths;
        // OpenSSL calls the verify callback once per certificate, from the top of the chain down:
        // depth 1 for Ca, then depth 0 for the server. With the alien store, the only call is at
        // depth 0 with ok false; returning that stops the handshake, hence the expected {0}.
        client.OnVerifyPeer = [&](X509*, bool ok, int depth, int) {
            depths.push_back(depth);
            return ok;
        };
        client.Init();
        const THandshake result = Handshake(server.SSLContext()->Context(), client.SSLContext()->Context());
        EXPECT_EQ(result.Ok, row.Succeeds);
        EXPECT_EQ(result.ServerReason, row.ServerReason);
        // Always OK on the server: it either verified a valid client chain or received no
        // certificate to verify.
        EXPECT_EQ(result.ServerVerify, X509_V_OK);
        if (row.ClientVerifies) {
            EXPECT_EQ(result.ClientVerify, row.ClientVerify);
            EXPECT_EQ(depths, (row.Succeeds ? std::vector<int>{1, 0} : std::vector<int>{0}));
        }
    }
}

// A connection works on to its end on the context it was made from, even when the handler makes a
// new one meanwhile: the former context's callbacks must still be there to call.
TEST_F(TlsContextTest, ConnectionOutlivesTheContextItWasMadeFrom)
{
    TIdServerIOHandlerSSLOpenSSL server;
    server.SSLOptions().CertFile = Path("files/server.pem");
    server.SSLOptions().KeyFile = Path("files/server-key.pem");
    server.SSLOptions().RootCertFile = Path("files/ca.pem");
    server.SSLOptions().VerifyMode = sslvrfPeer | sslvrfFailIfNoPeerCert;
    // Handshake runs the server side on its own thread, so these events and the Init inside them
    // run there. The first status line replaces the handler's context while the handshake on the
    // former one is still going.
    int statusLines = 0;
    std::vector<int> depths;
    server.OnStatusInfo = [&](const QString&) {
        if (++statusLines == 1)
            server.Init(); // half way through the handshake
    };
    server.OnVerifyPeer = [&](X509*, bool ok, int depth, int) {
        depths.push_back(depth);
        return ok;
    };
    server.Init();
    // Taken before the handshake, which runs on this former context directly.
    SSL_CTX* former = server.SSLContext()->Context();

    TIdSSLIOHandlerSocketOpenSSL client;
    client.SSLOptions().CertX509 = Client;
    client.SSLOptions().CertEVP_PKEY = ClientKey;
    client.Init();
    const THandshake result = Handshake(former, client.SSLContext()->Context());
    EXPECT_TRUE(result.Ok);
    // The handler now holds a different context, while the handshake completed on the former one.
    EXPECT_NE(server.SSLContext()->Context(), former);
    // Status events kept arriving after the Init had run.
    EXPECT_GT(statusLines, 1);
    EXPECT_EQ(depths, (std::vector<int>{1, 0})); // the client's chain, checked through the former context
}

// An open connection keeps its OpenSSL context, not the handler that made it: once the handler is
// gone, its events are no longer called and OpenSSL's own verdict stands.
TEST_F(TlsContextTest, ConnectionOutlivesTheHandlerItWasMadeBy)
{
    int statusLines = 0;
    int verifyCalls = 0;
    auto server = std::make_unique<TIdServerIOHandlerSSLOpenSSL>();
    server->SSLOptions().CertFile = Path("files/server.pem");
    server->SSLOptions().KeyFile = Path("files/server-key.pem");
    server->SSLOptions().RootCertFile = Path("files/ca.pem");
    server->SSLOptions().VerifyMode = sslvrfPeer | sslvrfFailIfNoPeerCert;
    server->OnStatusInfo = [&](const QString&) { ++statusLines; };
    server->OnVerifyPeer = [&](X509*, bool, int, int) {
        ++verifyCalls;
        return false; // would refuse every client while the handler lives
    };
    server->Init();
    SSL_CTX* context = server->SSLContext()->Context();
    SSL_CTX_up_ref(context); // as an open connection holds it
    // Drops the extra reference when the scope ends, after the handshake has finished with the
    // context.
    const auto release = qScopeGuard([context] { SSL_CTX_free(context); });
    // The handler is destroyed while the SSL_CTX lives on through the reference taken above.
    server.reset();

    TIdSSLIOHandlerSocketOpenSSL client;
    client.SSLOptions().CertX509 = Client;
    client.SSLOptions().CertEVP_PKEY = ClientKey;
    client.Init();
    const THandshake result = Handshake(context, client.SSLContext()->Context());
    EXPECT_TRUE(result.Ok);
    // OpenSSL alone checked the client against ca.pem. Had the handler's callback run, its false
    // would have refused the client; success and zero calls show it was not reached.
    EXPECT_EQ(result.ServerVerify, X509_V_OK);
    EXPECT_EQ(statusLines, 0);
    EXPECT_EQ(verifyCalls, 0);
}

// An event that a handshake has begun runs to its end, even when another thread destroys the
// handler meanwhile: what the event is made of must outlive the handler until it returns.
TEST_F(TlsContextTest, HandlerDestroyedWhileItsEventRuns)
{
    // Runs the same scenario once for each kind of event.
    for (const bool verify : {true, false}) {
        SCOPED_TRACE(verify ? "OnVerifyPeer" : "OnStatusInfo");
        // The first event call sets Entered and waits on Release. The main thread waits for
        // Entered, destroys the handler, then sets Release, so the handler is destroyed exactly
        // while the event runs.
        struct TGate
        {
            std::promise<void> Entered;
            std::promise<void> Release;
            int Calls = 0; // touched on the handshake's thread only
            bool Ended = false;
            // The first call waits until it is released.
            void Hold()
            {
                // Only the first call blocks. A promise can be set only once, and a second
                // set_value would throw.
                if (++Calls > 1)
                    return;
                Entered.set_value();
                Release.get_future().wait();
            }
        } gate;
        auto server = std::make_unique<TIdServerIOHandlerSSLOpenSSL>();
        server->SSLOptions().CertFile = Path("files/server.pem");
        server->SSLOptions().KeyFile = Path("files/server-key.pem");
        server->SSLOptions().RootCertFile = Path("files/ca.pem");
        server->SSLOptions().VerifyMode = sslvrfPeer | sslvrfFailIfNoPeerCert;
        if (verify)
            server->OnVerifyPeer = [&gate](X509*, bool ok, int, int) {
                gate.Hold();
                gate.Ended = true; // through the event's own capture, after the handler is gone
                return ok;
            };
        else
            server->OnStatusInfo = [&gate](const QString&) {
                gate.Hold();
                gate.Ended = true;
            };
        server->Init();
        TIdSSLIOHandlerSocketOpenSSL client;
        client.SSLOptions().CertX509 = Client;
        client.SSLOptions().CertEVP_PKEY = ClientKey;
        client.Init();

        THandshake result;
        // The context pointer is copied into the lambda before server.reset, since the handler is
        // not read from this thread after it is gone.
        std::thread handshake([&, context = server->SSLContext()->Context()] {
            result = Handshake(context, client.SSLContext()->Context());
            if (gate.Calls == 0) // a handshake that never reached the event must not hang the test
                gate.Entered.set_value();
        });
        // Blocks until the handshake thread is inside the event.
        gate.Entered.get_future().wait();
        server.reset(); // on this thread, while the handshake's thread is inside the event
        // Lets the held event finish, then waits for the handshake to end.
        gate.Release.set_value();
        handshake.join();
        EXPECT_TRUE(result.Ok);
        EXPECT_TRUE(gate.Ended);
        EXPECT_EQ(gate.Calls, 1); // no call begins once the handler is gone
    }
}

// Trusting a store means checking the peer against it, unless the caller chose a verify mode.
TEST_F(TlsContextTest, TrustedStoreVerifiesThePeer)
{
    // A VerifyMode of 0 means none was chosen. A store without a thumbprint turns on
    // SSL_VERIFY_PEER in either mode, and a chosen mode passes to OpenSSL as its matching flags.
    const struct { TIdSSLCtxMode Mode; QString SHA1; TIdSSLVerifyMode VerifyMode; int Expected; } rows[] = {
        {TIdSSLCtxMode::Client, QString(), 0, SSL_VERIFY_PEER},
        {TIdSSLCtxMode::Server, QString(), 0, SSL_VERIFY_PEER},
        {TIdSSLCtxMode::Client, QString(), sslvrfPeer | sslvrfFailIfNoPeerCert,
         SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT},
        {TIdSSLCtxMode::Client, Thumbprint(Client), 0, SSL_VERIFY_NONE}, // a certificate to present, nothing trusted
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(row.Mode) << " " << row.SHA1.toStdString() << " "
                                        << int(row.VerifyMode));
        TIdSSLContext context;
        context.CertStorage = Path("mixed");
        context.CertSHA1 = row.SHA1;
        context.VerifyMode = row.VerifyMode;
        context.InitContext(row.Mode);
        // Reads the flags actually set on the built SSL_CTX.
        EXPECT_EQ(SSL_CTX_get_verify_mode(context.Context()), row.Expected);
    }
}

} // namespace
