# Read by CTest before it runs the tests of a folder: the tests inherit CTest's environment,
# so each one sees the system's own Japanese texts whatever the locale of the machine
# running it. A test that checks another language sets CORVINA_LANG itself (its ENVIRONMENT
# property is applied over this).
set(ENV{CORVINA_LANG} ja)
