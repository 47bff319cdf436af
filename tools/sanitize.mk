# AddressSanitizer and UBSan, float-cast-overflow included, stopping at the
# first report.
SAN = -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer
CXX17FLAGS = -g -O1 $(SAN)
LDFLAGS = $(SAN)
