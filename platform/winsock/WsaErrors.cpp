/*
 * Turns errno values and resolver results into Winsock codes and stores them as the thread's last
 * error, which WSAGetLastError reads back.
 */
#include "WsaErrors.h"

#include <netdb.h>

#include <cerrno>

#include "twlwin/errors.h"

namespace twl::winsock {

int WsaCodeFromErrno(int error) {
  switch (error) {
    case EINTR: return 10004;
    case EBADF:
    case ENOTSOCK: return 10038;
    case EACCES:
    case EPERM: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    case EMFILE:
    case ENFILE: return 10024;
    // EWOULDBLOCK has the same value as EAGAIN on Linux, so a case of its own would not compile.
    case EAGAIN:
    case EINPROGRESS: return 10035;
    case EALREADY: return 10037;
    case EDESTADDRREQ: return 10039;
    case EMSGSIZE: return 10040;
    case EPROTOTYPE: return 10041;
    case ENOPROTOOPT: return 10042;
    case EPROTONOSUPPORT: return 10043;
    case ESOCKTNOSUPPORT: return 10044;
    case EOPNOTSUPP: return 10045;
    case EPFNOSUPPORT: return 10046;
    case EAFNOSUPPORT: return 10047;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ENETRESET: return 10052;
    case ECONNABORTED: return 10053;
    case ECONNRESET:
    // A broken pipe reads as a reset connection; TwlWsSend picks 10058 itself when this side had
    // shut down sending.
    case EPIPE: return 10054;
    case ENOBUFS:
    case ENOMEM: return 10055;
    case EISCONN: return 10056;
    case ENOTCONN: return 10057;
    case ESHUTDOWN: return 10058;
    case ETIMEDOUT: return 10060;
    case ECONNREFUSED: return 10061;
    case EHOSTDOWN: return 10064;
    case EHOSTUNREACH: return 10065;
    // Values without a counterpart become 10022, and so does 0, so call this only after a failure.
    default: return 10022;
  }
}

int WsaCodeFromLookup(int result) {
  switch (result) {
    case 0: return 0;
    case EAI_NONAME: return 11001;
    case EAI_AGAIN: return 11002;
    case EAI_FAIL: return 11003;
    case EAI_NODATA:
    case EAI_ADDRFAMILY: return 11004;
    case EAI_MEMORY: return 10055;
    // The real reason is in errno here, so the result must be translated before another call can
    // change errno.
    case EAI_SYSTEM: return WsaCodeFromErrno(errno);
    default: return 11003;
  }
}

int FailWith(int code) {
  SetLastError(static_cast<DWORD>(code));
  return -1;
}

}  // namespace twl::winsock
