Module['tessaranThreaded'] = true;
