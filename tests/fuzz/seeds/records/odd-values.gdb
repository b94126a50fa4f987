Track { TIME=(1e39) TRACKLENGTH=nan
DRIVER="unterminated
}