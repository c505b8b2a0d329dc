/*
 * Maps a login outcome code to a fixed text in static storage, so the caller gets a pointer it
 * need not free and may keep.
 */
#include "app/login/LoginMessages.h"

#include "online/account/LoginWorker.h"

const char16_t* LoginMessageText(std::int32_t code) {
    switch (code) {
        case kLoginForbidden:
            return u"此帐号禁止登录";
        case kLoginNotActivated:
            return u"此帐号尚未激活";
        case kLoginKitLibraryFailed:
            return u"QUVA IDW 接口错误";
        case kLoginKitEditFailed:
            return u"QUVA EDIT 接口错误";
        case kLoginServicesStopped:
            return u"QUVA RESPONSE 接口错误";
        case kLoginWrongPassword:
            return u"用户名或密码错误";
        case kLoginNetworkError:
            return u"网络通信发生错误";
        case kLoginNoAccessToken:
            return u"QUVA服务器返回异常";
        case kLoginServiceUnreachable:
            return u"应用服务器访问失败";
        case kLoginServiceBadAnswer:
            return u"应用服务器返回异常";
        case kLoginServiceRefused:
            return u"应用服务器返回错误";
        case kLoginNoPassword:
            return u"请输入密码";
        case kLoginNoUserName:
            return u"请输入QUVA通行证";
        default:
            // The login window draws no message line for null, which is how success, a cleared
            // result and a freshly opened window stay blank.
            return nullptr;
    }
}
