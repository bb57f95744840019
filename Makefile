# make        build everything into build/
# make run    install what is missing, build, and play in a window
# make test   install what is missing, build, and run every test
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all build run test deps test-deps bench clean

all: build

deps:
	@bash scripts/deps.sh build

test-deps:
	@bash scripts/deps.sh test

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: deps
	@$(MAKE) --no-print-directory build
	cd $(BUILD)/run && ../zantor

test: test-deps
	@$(MAKE) --no-print-directory build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: test-deps
	@$(MAKE) --no-print-directory build
	$(BUILD)/cmake/bench/zantor_bench
	bash bench/window_bench.sh $(BUILD)
	bash bench/sound_bench.sh $(BUILD)

clean:
	rm -rf $(BUILD)

# make floppy  build, then stage build/floppy/ and the 1.44 MB image build/floppy.img
.PHONY: floppy
floppy: build
	bash scripts/make_floppy.sh $(BUILD)
